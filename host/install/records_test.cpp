/*
 * Checks how installer records cross the JSON boundary: requests read with exact error texts,
 * records written byte for byte, and stored undo records read strictly. Requests arrive as parsed
 * values, while undo records arrive as raw bytes, so duplicate keys, trailing data and broken
 * UTF-8 are tested on the undo reader. The round trip feeds the writers' text back into that
 * reader, which ties the key names of both sides together. Error messages are compared whole, so
 * rewording one fails a case here.
 */
#include "install/records.h"

#include <gtest/gtest.h>

using namespace quillary::install;
using nlohmann::json;

namespace {

// Builds a fresh value on each call, so a test can erase or add keys without affecting another
// test.
json good_file()
{
    return json::parse(R"({"source":"a/b.png","target":"x/b.png","size":3,"existing":true,"existingSha256":"ab"})");
}

json request_with_file(json file)
{
    // The outer braces become an object because each element is a pair that starts with a string;
    // json::array makes the files a list whatever the element looks like.
    return json { { "archivePath", "/a.zip" }, { "projectPath", "/p" }, { "archiveSha256", "00" }, { "files", json::array({ file }) } };
}

} // namespace

TEST(ApplyRequestReader, reads_object_and_array_forms_alike)
{
    auto from_object = read_apply_request(request_with_file(good_file()));
    // Values stand in key order here, so moving a key in the reader's order would put "/p" or the
    // size 3 into the wrong field.
    auto from_array = read_apply_request(json::parse(R"(["/a.zip","/p","00",[["a/b.png","x/b.png",3,true,"ab"]]])"));
    ASSERT_FALSE(from_object.is_error()) << from_object.error().message;
    ASSERT_FALSE(from_array.is_error()) << from_array.error().message;
    // The defaulted comparison of PreviewFile covers all five fields, the optional digest
    // included.
    EXPECT_EQ(from_object.value().files, from_array.value().files);
    EXPECT_EQ(from_array.value().project_path, "/p");
    EXPECT_EQ(from_object.value().files[0].existing_sha256, "ab");
}

TEST(ApplyRequestReader, missing_digest_reads_as_null_and_unknown_keys_are_ignored)
{
    auto file = good_file();
    // Only the object form may leave the digest out; an array of four values is an error, as the
    // four_values case shows.
    file.erase("existingSha256");
    file["extra"] = json::array();
    auto request = request_with_file(file);
    request["other"] = 5;
    auto read = read_apply_request(request);
    ASSERT_FALSE(read.is_error()) << read.error().message;
    EXPECT_FALSE(read.value().files[0].existing_sha256.has_value());
}

// The name becomes the suffix of the generated test name, so it must be unique and made of
// letters, digits and underscores.
struct ReaderCase {
    char const* name;
    char const* request;
    char const* message;
};

class ApplyRequestErrors : public ::testing::TestWithParam<ReaderCase> { };

// Each request must be well-formed JSON, because json::parse throws on anything else; the cases
// vary only in shape and type.
TEST_P(ApplyRequestErrors, gives_the_reader_text)
{
    auto read = read_apply_request(json::parse(GetParam().request));
    ASSERT_TRUE(read.is_error());
    EXPECT_EQ(read.error().message, GetParam().message);
}

// Puts one entry into an otherwise valid request, so the error can come only from that entry. The
// body must be a string literal, since the three parts are joined by literal concatenation.
#define FILE_IN(body) R"({"archivePath":"a","projectPath":"p","archiveSha256":"h","files":[)" body "]}"

// The cases also fix which error wins. A wrong type in a present key is reported before a missing
// key: {"archiveSha256":1} complains about the integer, not about archivePath. Among missing keys
// the first in key order is named. In arrays a wrong value beats a short length, so [1] reports
// the integer and not a length of 1.
INSTANTIATE_TEST_SUITE_P(Cases, ApplyRequestErrors,
    ::testing::Values(ReaderCase { "not_a_record", R"("x")", "invalid type: string \"x\", expected struct ApplyRequest" },
        ReaderCase { "null_record", "null", "invalid type: null, expected struct ApplyRequest" },
        ReaderCase { "first_missing_in_table_order", R"({"archiveSha256":"h","files":[]})", "missing field `archivePath`" },
        ReaderCase { "missing_digest", R"({"archivePath":"a","projectPath":"p","files":[]})", "missing field `archiveSha256`" },
        ReaderCase { "wrong_type_before_missing", R"({"archiveSha256":1})", "invalid type: integer `1`, expected a string" },
        ReaderCase { "files_not_a_list", R"({"archivePath":"a","projectPath":"p","archiveSha256":"h","files":{}})",
            "invalid type: map, expected a sequence" },
        ReaderCase { "element_not_a_record", FILE_IN("true"), "invalid type: boolean `true`, expected struct PreviewFile" },
        ReaderCase { "size_fraction", FILE_IN(R"({"source":"s","target":"t","size":1.5,"existing":false})"),
            "invalid type: floating point `1.5`, expected u64" },
        ReaderCase { "size_negative", FILE_IN(R"({"source":"s","target":"t","size":-1,"existing":false})"),
            "invalid value: integer `-1`, expected u64" },
        ReaderCase { "size_string", FILE_IN(R"({"source":"s","target":"t","size":"3","existing":false})"),
            "invalid type: string \"3\", expected u64" },
        ReaderCase { "existing_checked_before_missing_source", FILE_IN(R"({"target":"t","size":1,"existing":"yes"})"),
            "invalid type: string \"yes\", expected a boolean" },
        ReaderCase { "digest_wrong_type", FILE_IN(R"({"source":"s","target":"t","size":1,"existing":true,"existingSha256":7})"),
            "invalid type: integer `7`, expected a string" },
        ReaderCase { "four_values", FILE_IN(R"(["s","t",1,false])"), "invalid length 4, expected struct PreviewFile with 5 elements" },
        ReaderCase { "six_values", FILE_IN(R"(["s","t",1,false,null,0])"), "invalid length 6, expected fewer elements in array" },
        ReaderCase { "array_wrong_before_short", FILE_IN(R"([1])"), "invalid type: integer `1`, expected a string" },
        ReaderCase { "request_array_short", R"(["a","p"])", "invalid length 2, expected struct ApplyRequest with 4 elements" },
        ReaderCase { "escaped_string", R"("a\"b\\")", "invalid type: string \"a\\\"b\\\\\", expected struct ApplyRequest" }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(RecordWriter, keeps_key_order_nulls_and_compact_form)
{
    ApplyPreview preview { "d", "xcode", { { "s\n\x01/\x7f", "t", 18446744073709551615u, false, std::nullopt } }, {} };
    EXPECT_EQ(to_compact_text(to_json(preview)),
        "{\"archiveSha256\":\"d\",\"projectKind\":\"xcode\",\"files\":[{\"source\":\"s\\n\\u0001/\x7f\",\"target\":\"t\","
        "\"size\":18446744073709551615,\"existing\":false,\"existingSha256\":null}],\"skipped\":[]}");
    // The byte ff in the path comes out as the three bytes of U+FFFD. With no created folders the
    // text ends after the files, without a further key.
    BackupManifest manifest { "1-2", "/p\xff", { { "a", std::nullopt, false, "h" } } };
    EXPECT_EQ(to_compact_text(to_json(manifest)),
        "{\"transactionId\":\"1-2\",\"projectPath\":\"/"
        "p\xEF\xBF\xBD\",\"files\":[{\"target\":\"a\",\"backupFile\":null,\"existed\":false,\"appliedSha256\":\"h\"}]}");
}

TEST(UndoRecordReader, round_trips_and_accepts_both_forms)
{
    BackupManifest manifest { "12-34", "/p", { { "a/b", "0.backup", true, "h1" }, { "c", std::nullopt, false, "h2" } } };
    // White space that JSON allows is accepted on both sides of the record; other trailing bytes
    // are refused in the cases below.
    auto read = read_backup_manifest(" \n" + to_compact_text(to_json(manifest)) + "\r\n\t");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->files[0].backup_file, "0.backup");
    EXPECT_FALSE(read->files[1].backup_file.has_value());
    // The array form needs a place for the backup name even when it is null; the three-value entry
    // among the invalid records is refused.
    auto array_form = read_backup_manifest(R"(["1-2","/p",[["a",null,false,"h"]]])");
    ASSERT_TRUE(array_form.has_value());
    EXPECT_EQ(array_form->files[0].target, "a");
    // An unknown key is skipped with its nested content, and a missing backupFile reads the same
    // as null.
    auto without_backup_key = read_backup_manifest(
        R"({"transactionId":"1-2","projectPath":"/p","x":{"y":[1]},"files":[{"target":"a","existed":false,"appliedSha256":"h"}]})");
    ASSERT_TRUE(without_backup_key.has_value());
}

class InvalidUndoRecords : public ::testing::TestWithParam<char const*> { };

TEST_P(InvalidUndoRecords, are_refused)
{
    // The cases have no names, so the record is printed on failure. A parameter is a C string that
    // ends at its first NUL, which is why NUL bytes have a test of their own.
    EXPECT_FALSE(read_backup_manifest(GetParam()).has_value()) << GetParam();
}

// After the malformed, duplicated and mistyped records come ids and backup names with path parts.
// The id "12" is refused although "1-2" is accepted, and so is ".backup", which has nothing before
// the dot. Invalid UTF-8 is refused here, whereas the writer replaces it, and a byte order mark is
// not skipped.
INSTANTIATE_TEST_SUITE_P(Cases, InvalidUndoRecords,
    ::testing::Values("", "{", R"({"transactionId":"1-2","projectPath":"/p","files":[]} {})",
        R"({"transactionId":"1-2","transactionId":"1-3","projectPath":"/p","files":[]})",
        R"({"transactionId":"1-2","projectPath":"/p","files":[{"target":"a","target":"b","existed":false,"appliedSha256":"h"}]})",
        R"({"transactionId":"1-2","projectPath":"/p","files":[{"target":"a","backupFile":null,"appliedSha256":"h"}]})",
        R"({"transactionId":"1-2","projectPath":"/p","files":[{"target":"a","backupFile":null,"existed":"no","appliedSha256":"h"}]})",
        R"(["1-2","/p",[["a",false,"h"]]])", R"({"transactionId":"../../x","projectPath":"/p","files":[]})",
        R"({"transactionId":"1-2/..","projectPath":"/p","files":[]})", R"({"transactionId":"12","projectPath":"/p","files":[]})",
        R"({"transactionId":"1-2","projectPath":"/p","files":[{"target":"a","backupFile":"../../etc/passwd","existed":true,"appliedSha256":"h"}]})",
        R"({"transactionId":"1-2","projectPath":"/p","files":[{"target":"a","backupFile":".backup","existed":true,"appliedSha256":"h"}]})",
        "{\"transactionId\":\"1-2\",\"projectPath\":\"/p\xff\",\"files\":[]}",
        "\xEF\xBB\xBF{\"transactionId\":\"1-2\",\"projectPath\":\"/p\",\"files\":[]}"));

TEST(UndoRecordReader, anything_after_a_nul_byte_makes_the_record_invalid)
{
    std::string record = R"({"transactionId":"1-2","projectPath":"/p","files":[]})";
    // The bare record must be valid first, so that the refusals below can only be due to the added
    // tail.
    ASSERT_TRUE(read_backup_manifest(record).has_value());
    // The explicit length 8 keeps the NUL and the seven letters; without it the string would end
    // at the NUL and add nothing.
    EXPECT_FALSE(read_backup_manifest(record + std::string("\0garbage", 8)).has_value());
    EXPECT_FALSE(read_backup_manifest(record + std::string(4096, '\0')).has_value());
}

// E2 82 is the start of a three-byte sequence cut short by z, so both bytes give one replacement.
// In ED A0 80, which would encode a surrogate, A0 may not follow ED, so each of the three bytes is
// replaced on its own.
TEST(Utf8Lossy, replaces_each_maximal_invalid_part_once)
{
    EXPECT_EQ(utf8_lossy("a\xC3\xA9z"), "a\xC3\xA9z");
    EXPECT_EQ(utf8_lossy("a\xff\xfe"), "a\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(utf8_lossy("\xE2\x82z"), "\xEF\xBF\xBDz");
    EXPECT_EQ(utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}
