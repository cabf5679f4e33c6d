/*
 * Makes the inputs for the installer's tests and reads back what they leave behind. Archives are
 * assembled in memory: each entry's local header and stream go into one string, its directory
 * record into a second, and the two are joined at the end. Streams of zeros are made separately
 * and can be handed to an entry as its raw stream. The process runner reads a child's output to
 * its end before asking for the exit status. No state is kept between calls.
 */
#include "install/test_support.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

extern char** environ;

namespace quillary::install::testing {

namespace fs = std::filesystem;

namespace {

// ZIP fields are little-endian, so the low byte goes first: 0x5821 comes out as 21 58. Higher bits
// are dropped.
void put16(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

std::string deflate_bytes(std::string const& data)
{
    z_stream stream {};
    // The negative window size asks for a raw deflate stream, without zlib's header and checksum,
    // which is the form a ZIP entry holds.
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, data.size()) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

namespace {

// One self-contained deflate block of `count` zeros: flushed fully, so it refers to nothing
// before itself and may be repeated.
std::string zero_block(std::uint64_t count)
{
    z_stream stream {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string zeros(count, '\0');
    std::string out(deflateBound(&stream, count) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
    stream.avail_in = static_cast<uInt>(count);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // A full flush ends on a byte boundary without marking the block as final, so more blocks may
    // follow; Z_FINISH would end the stream here.
    deflate(&stream, Z_FULL_FLUSH);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

std::string deflate_zeros(std::uint64_t count)
{
    // For 2,500,000 zeros the loop appends the same compressed piece twice (2,097,152 zeros), and
    // the remaining 402,848 get a block of their own.
    constexpr std::uint64_t piece = 1 << 20;
    std::string block = zero_block(piece);
    std::string out;
    for (; count >= piece; count -= piece)
        out += block;
    if (count > 0)
        out += zero_block(count);
    // A final, empty fixed-Huffman block ends the stream.
    out += std::string("\x03\x00", 2);
    return out;
}

std::string make_zip(std::vector<ZipEntry> const& entries)
{
    std::string out;
    std::string central;
    for (auto const& entry : entries) {
        // A raw stream wins over the method. Without one only DEFLATE compresses; under any other
        // method, BZIP2 included, the data goes in as it is.
        std::string stream = entry.raw_stream ? *entry.raw_stream : entry.method == DEFLATE ? deflate_bytes(entry.data) : entry.data;
        // Traditional ZIP encryption puts a 12-byte header before the data, so twelve bytes are
        // added and counted in the compressed size; the data itself is not encrypted.
        if (entry.encrypted)
            stream = std::string(12, '\x5a') + stream;
        // The checksum is that of the data field even beside a raw stream, so the two agree only
        // if that field holds what the stream unpacks to.
        auto crc
            = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<Bytef const*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
        auto size = entry.recorded_size.value_or(static_cast<std::uint32_t>(entry.data.size()));
        std::uint16_t flags = 0x0800 | (entry.encrypted ? 1 : 0);
        auto offset = static_cast<std::uint32_t>(out.size());

        std::string local_name = entry.name;
        // The new first character differs for certain: xa becomes ya, and any other name gets an
        // x. The length stays the same; the name must not be empty.
        if (entry.wrong_local_header)
            local_name[0] = local_name[0] == 'x' ? 'y' : 'x';
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, flags);
        put16(out, entry.method);
        put16(out, 0);
        put16(out, 0x5821);
        put32(out, crc);
        put32(out, static_cast<std::uint32_t>(stream.size()));
        put32(out, size);
        put16(out, static_cast<std::uint32_t>(local_name.size()));
        put16(out, 0);
        out += local_name;
        out += stream;

        put32(central, 0x02014b50);
        // The high byte names the system that made the entry. With the default 3 (Unix) the field
        // is 0x0314, and readers take the upper half of the external attributes as a Unix file
        // mode.
        put16(central, (static_cast<std::uint32_t>(entry.made_by_system) << 8) | 20);
        put16(central, 20);
        put16(central, flags);
        put16(central, entry.method);
        put16(central, 0);
        put16(central, 0x5821);
        put32(central, crc);
        put32(central, static_cast<std::uint32_t>(stream.size()));
        put32(central, size);
        put16(central, static_cast<std::uint32_t>(entry.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, entry.external_attributes);
        put32(central, offset);
        central += entry.name;
    }
    auto central_offset = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, central_offset);
    put16(out, 0);
    return out;
}

void write_file(fs::path const& path, std::string const& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives an empty string and no error, so a caller must check
// separately whether it exists.
std::string read_file(fs::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void make_project(fs::path const& root, std::string const& kind)
{
    fs::create_directories(root);
    if (kind == "xcode")
        fs::create_directories(root / "Assets.xcassets");
    else if (kind == "flutter")
        write_file(root / "pubspec.yaml", "name: app\n");
    else if (kind == "android-app")
        write_file(root / "src/main/AndroidManifest.xml", "<manifest/>\n");
    else if (kind == "android-project")
        write_file(root / "app/src/main/AndroidManifest.xml", "<manifest/>\n");
    else
        throw std::invalid_argument(kind);
}

std::vector<std::pair<std::string, std::string>> snapshot(fs::path const& root)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        auto relative = fs::relative(it->path(), root).string();
        // Asked first, because is_regular_file follows links and would record the target's bytes
        // instead.
        if (it->is_symlink())
            files.emplace_back(relative, "->" + fs::read_symlink(it->path()).string());
        else if (it->is_regular_file())
            files.emplace_back(relative, read_file(it->path()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

ProgramRun run_program(std::vector<std::string> const& argv, std::map<std::string, std::string> const& variables)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    for (auto const& [name, value] : variables)
        environment.push_back(name + "=" + value);
    std::vector<std::string> arguments = argv;
    std::vector<char*> env_pointers, arg_pointers;
    // Pointers are taken only once all the strings are in place, since a later push_back could
    // move them.
    for (auto& entry : environment)
        env_pointers.push_back(entry.data());
    env_pointers.push_back(nullptr);
    for (auto& argument : arguments)
        arg_pointers.push_back(argument.data());
    arg_pointers.push_back(nullptr);

    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_t child = ::fork();
    // The arrays are built before the fork, so the child only makes system calls. execve does not
    // search PATH, and a failed exec shows as exit code 127.
    if (child == 0) {
        ::dup2(pipe_fds[1], 1);
        ::execve(arguments[0].c_str(), arg_pointers.data(), env_pointers.data());
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    ProgramRun run;
    char buffer[4096];
    ssize_t count;
    // End of file comes only because the parent has closed its own write end. Reading before
    // waitpid matters too: a child that fills the pipe would block while the parent waits for it.
    while ((count = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, static_cast<size_t>(count));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!run.output.empty() && run.output.back() == '\n')
        run.output.pop_back();
    return run;
}

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "quillary-install-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // The error code keeps a failed removal from throwing, which in a destructor would end the
    // test program.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

} // namespace quillary::install::testing
