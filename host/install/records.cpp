#include "install/records.h"

#include "core/json.h"

#include <algorithm>
#include <functional>

namespace quillary::install {

Json to_json(PreviewFile const& file)
{
    Json value = Json::object();
    value["source"] = file.source;
    value["target"] = file.target;
    value["size"] = file.size;
    value["existing"] = file.existing;
    value["existingSha256"] = file.existing_sha256 ? Json(*file.existing_sha256) : Json(nullptr);
    return value;
}

Json to_json(ApplyPreview const& preview)
{
    Json files = Json::array();
    for (auto const& file : preview.files)
        files.push_back(to_json(file));
    Json value = Json::object();
    value["archiveSha256"] = preview.archive_sha256;
    value["projectKind"] = preview.project_kind;
    value["files"] = std::move(files);
    value["skipped"] = preview.skipped;
    return value;
}

Json to_json(BackupEntry const& entry)
{
    Json value = Json::object();
    value["target"] = entry.target;
    value["backupFile"] = entry.backup_file ? Json(*entry.backup_file) : Json(nullptr);
    value["existed"] = entry.existed;
    value["appliedSha256"] = entry.applied_sha256;
    return value;
}

Json to_json(BackupManifest const& manifest)
{
    Json files = Json::array();
    for (auto const& entry : manifest.files)
        files.push_back(to_json(entry));
    Json value = Json::object();
    value["transactionId"] = manifest.transaction_id;
    value["projectPath"] = manifest.project_path;
    value["files"] = std::move(files);
    // Only an apply that made folders writes the key, so every other record keeps its form.
    if (!manifest.created_folders.empty())
        value["createdFolders"] = manifest.created_folders;
    return value;
}

std::string to_compact_text(Json const& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

Error invalid_type(Json const& value, std::string_view expected)
{
    return Error::from_message("invalid type: " + describe_json_value(value) + ", expected " + std::string(expected));
}

Result<std::string> read_string(Json const& value)
{
    if (!value.is_string())
        return invalid_type(value, "a string");
    return value.get<std::string>();
}

Result<std::optional<std::string>> read_optional_string(Json const& value)
{
    if (value.is_null())
        return std::optional<std::string> {};
    if (!value.is_string())
        return invalid_type(value, "a string");
    return std::optional<std::string> { value.get<std::string>() };
}

Result<bool> read_boolean(Json const& value)
{
    if (!value.is_boolean())
        return invalid_type(value, "a boolean");
    return value.get<bool>();
}

Result<std::uint64_t> read_u64(Json const& value)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number < 0)
            return Error::from_message("invalid value: integer `" + std::to_string(number) + "`, expected u64");
        return static_cast<std::uint64_t>(number);
    }
    return invalid_type(value, "u64");
}

// One key of a record as the request reader sees it: its name, whether it may be missing, and
// how its value is stored into the record.
template<typename Record>
struct Field {
    char const* name;
    bool required;
    std::function<Result<void>(Json const&, Record&)> read;
};

// Object form: known keys are examined in byte order of their names, then the first missing
// required key in table order is reported. Array form: exactly the table's values, in order.
template<typename Record>
Result<Record> read_record(Json const& value, std::vector<Field<Record>> const& table, std::string_view record_name)
{
    Record record {};
    if (value.is_object()) {
        std::vector<Field<Record> const*> by_name;
        for (auto const& field : table)
            by_name.push_back(&field);
        std::sort(by_name.begin(), by_name.end(), [](auto* a, auto* b) { return std::string_view(a->name) < std::string_view(b->name); });
        for (auto const* field : by_name) {
            auto found = value.find(field->name);
            if (found != value.end())
                TRY(field->read(*found, record));
        }
        for (auto const& field : table) {
            if (field.required && !value.contains(field.name))
                return Error::from_message(std::string("missing field `") + field.name + "`");
        }
        return record;
    }
    if (value.is_array()) {
        for (size_t index = 0; index < table.size(); ++index) {
            if (index >= value.size())
                return Error::from_message("invalid length " + std::to_string(value.size()) + ", expected struct "
                    + std::string(record_name) + " with " + std::to_string(table.size()) + " elements");
            TRY(table[index].read(value[index], record));
        }
        if (value.size() > table.size())
            return Error::from_message("invalid length " + std::to_string(value.size()) + ", expected fewer elements in array");
        return record;
    }
    return invalid_type(value, "struct " + std::string(record_name));
}

Result<PreviewFile> read_preview_file(Json const& value)
{
    static std::vector<Field<PreviewFile>> const table {
        { "source", true,
            [](Json const& v, PreviewFile& r) -> Result<void> {
                r.source = TRY(read_string(v));
                return {};
            } },
        { "target", true,
            [](Json const& v, PreviewFile& r) -> Result<void> {
                r.target = TRY(read_string(v));
                return {};
            } },
        { "size", true,
            [](Json const& v, PreviewFile& r) -> Result<void> {
                r.size = TRY(read_u64(v));
                return {};
            } },
        { "existing", true,
            [](Json const& v, PreviewFile& r) -> Result<void> {
                r.existing = TRY(read_boolean(v));
                return {};
            } },
        { "existingSha256", false,
            [](Json const& v, PreviewFile& r) -> Result<void> {
                r.existing_sha256 = TRY(read_optional_string(v));
                return {};
            } },
    };
    return read_record(value, table, "PreviewFile");
}

Result<std::vector<PreviewFile>> read_preview_files(Json const& value)
{
    if (!value.is_array())
        return invalid_type(value, "a sequence");
    std::vector<PreviewFile> files;
    files.reserve(value.size());
    for (auto const& element : value)
        files.push_back(TRY(read_preview_file(element)));
    return files;
}

} // namespace

Result<ApplyRequest> read_apply_request(Json const& value)
{
    static std::vector<Field<ApplyRequest>> const table {
        { "archivePath", true,
            [](Json const& v, ApplyRequest& r) -> Result<void> {
                r.archive_path = TRY(read_string(v));
                return {};
            } },
        { "projectPath", true,
            [](Json const& v, ApplyRequest& r) -> Result<void> {
                r.project_path = TRY(read_string(v));
                return {};
            } },
        { "archiveSha256", true,
            [](Json const& v, ApplyRequest& r) -> Result<void> {
                r.archive_sha256 = TRY(read_string(v));
                return {};
            } },
        { "files", true,
            [](Json const& v, ApplyRequest& r) -> Result<void> {
                r.files = TRY(read_preview_files(v));
                return {};
            } },
    };
    return read_record(value, table, "ApplyRequest");
}

namespace {

bool all_digits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The apply writes "<pid>-<nanoseconds>"; anything else could name a folder outside the data
// folder once "sync-" is put before it.
bool is_transaction_id(std::string_view text)
{
    auto dash = text.find('-');
    return dash != std::string_view::npos && all_digits(text.substr(0, dash)) && all_digits(text.substr(dash + 1));
}

// A relative path of plain components joined by "/": no empty, "." or ".." component, no
// leading "/", no NUL or backslash.
bool is_relative_folder(std::string_view text)
{
    if (text.empty() || text.size() > 512 || text.front() == '/'
        || text.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string_view::npos)
            end = text.size();
        auto piece = text.substr(start, end - start);
        if (piece.empty() || piece == "." || piece == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool is_backup_name(std::string_view text)
{
    constexpr std::string_view suffix = ".backup";
    return text.size() > suffix.size() && text.ends_with(suffix) && all_digits(text.substr(0, text.size() - suffix.size()));
}

// Reads one stored record in object or array form; `fields` lists the keys in table order with
// whether each may be missing. Gives the values in table order (a missing optional as null).
std::optional<std::vector<Json const*>> stored_fields(Json const& value, std::vector<std::pair<char const*, bool>> const& fields)
{
    static Json const null_value = nullptr;
    std::vector<Json const*> values;
    if (value.is_array()) {
        if (value.size() != fields.size())
            return std::nullopt;
        for (auto const& element : value)
            values.push_back(&element);
        return values;
    }
    if (!value.is_object())
        return std::nullopt;
    for (auto const& [name, optional] : fields) {
        auto found = value.find(name);
        if (found == value.end()) {
            if (!optional)
                return std::nullopt;
            values.push_back(&null_value);
        } else {
            values.push_back(&*found);
        }
    }
    return values;
}

std::optional<BackupEntry> stored_entry(Json const& value)
{
    auto fields = stored_fields(value, { { "target", false }, { "backupFile", true }, { "existed", false }, { "appliedSha256", false } });
    if (!fields)
        return std::nullopt;
    auto const& v = *fields;
    if (!v[0]->is_string() || !(v[1]->is_null() || v[1]->is_string()) || !v[2]->is_boolean() || !v[3]->is_string())
        return std::nullopt;
    BackupEntry entry;
    entry.target = v[0]->get<std::string>();
    if (v[1]->is_string()) {
        entry.backup_file = v[1]->get<std::string>();
        if (!is_backup_name(*entry.backup_file))
            return std::nullopt;
    }
    entry.existed = v[2]->get<bool>();
    entry.applied_sha256 = v[3]->get<std::string>();
    return entry;
}

} // namespace

std::optional<BackupManifest> read_backup_manifest(std::string_view bytes)
{
    // The library's parser skips a leading byte-order mark and takes a NUL byte for the end of
    // its input, so it would accept a record followed by anything after a NUL. Neither byte
    // sequence can stand in JSON text, so both make the record invalid before parsing.
    if (bytes.starts_with("\xEF\xBB\xBF") || bytes.find('\0') != std::string_view::npos)
        return std::nullopt;
    // A key that stands twice makes the record invalid: the last one would silently win.
    auto root = read_json<Json>(bytes, RepeatedKeys::Refused);
    if (!root)
        return std::nullopt;
    std::vector<std::pair<char const*, bool>> names { { "transactionId", false }, { "projectPath", false }, { "files", false },
        { "createdFolders", true } };
    // A record in the array form written before the created folders were kept has three values.
    if (root->is_array() && root->size() == 3)
        names.pop_back();
    auto fields = stored_fields(*root, names);
    if (!fields)
        return std::nullopt;
    auto const& v = *fields;
    if (!v[0]->is_string() || !v[1]->is_string() || !v[2]->is_array())
        return std::nullopt;
    BackupManifest manifest;
    manifest.transaction_id = v[0]->get<std::string>();
    if (!is_transaction_id(manifest.transaction_id))
        return std::nullopt;
    manifest.project_path = v[1]->get<std::string>();
    for (auto const& element : *v[2]) {
        auto entry = stored_entry(element);
        if (!entry)
            return std::nullopt;
        manifest.files.push_back(std::move(*entry));
    }
    if (v.size() > 3 && !v[3]->is_null()) {
        if (!v[3]->is_array())
            return std::nullopt;
        for (auto const& element : *v[3]) {
            // A folder of the record is only ever removed when empty, but a record edited by
            // hand must still not lead outside the project.
            if (!element.is_string() || !is_relative_folder(element.get_ref<std::string const&>()))
                return std::nullopt;
            manifest.created_folders.push_back(element.get<std::string>());
        }
    }
    return manifest;
}

} // namespace quillary::install
