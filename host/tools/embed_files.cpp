// Build tool: compresses the built interface (the Vite output folder) with Brotli and writes
// the C++ table of built-in files, with the hashes of the script files for the page's policy.
//
//   embed_files DIST_FOLDER OUTPUT.cpp OUTPUT.bin

#include <brotli/encode.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> read_all(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::vector<unsigned char> compress(std::vector<unsigned char> const& data)
{
    std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
    if (size == 0)
        size = data.size() + 1024;
    std::vector<unsigned char> out(size);
    if (!BrotliEncoderCompress(
            BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(), data.data(), &size, out.data())) {
        std::cerr << "embed_files: compression failed\n";
        std::exit(1);
    }
    out.resize(size);
    return out;
}

std::string sha256_base64(std::vector<unsigned char> const& data)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(data.data(), data.size(), digest);
    unsigned char encoded[64];
    int length = EVP_EncodeBlock(encoded, digest, sizeof(digest));
    return std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(length));
}

std::string cpp_string(std::string const& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: embed_files DIST_FOLDER OUTPUT.cpp OUTPUT.bin\n";
        return 2;
    }
    fs::path dist = argv[1];
    if (!fs::exists(dist / "index.html")) {
        std::cerr << "embed_files: " << dist << " holds no index.html; build the interface first\n";
        return 1;
    }
    std::vector<fs::path> files;
    for (auto const& entry : fs::recursive_directory_iterator(dist)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());

    std::ofstream blob(argv[3], std::ios::binary);
    std::ofstream source(argv[2]);
    std::size_t offset = 0;
    std::string rows;
    std::string hashes;
    // Only the scripts that the page itself loads need a hash in its policy; a worker's script
    // is loaded by address from our own origin, which the policy allows as it is.
    auto const page_bytes = read_all(dist / "index.html");
    std::string const page(page_bytes.begin(), page_bytes.end());
    for (auto const& file : files) {
        auto data = read_all(file);
        auto packed = compress(data);
        blob.write(reinterpret_cast<char const*>(packed.data()), static_cast<std::streamsize>(packed.size()));
        std::string path = "/" + fs::relative(file, dist).generic_string();
        rows += "    { " + cpp_string(path) + ", { quillary_built_in_blob + " + std::to_string(offset) + ", "
            + std::to_string(packed.size()) + " } },\n";
        offset += packed.size();
        if (path.ends_with(".js") && page.find("\"" + path + "\"") != std::string::npos)
            hashes += "    \"'sha256-" + sha256_base64(data) + "'\",\n";
    }
    std::size_t script_count = 0;
    for (std::size_t at = hashes.find("sha256"); at != std::string::npos; at = hashes.find("sha256", at + 1))
        ++script_count;
    if (hashes.empty())
        hashes = "    \"\",\n";

    std::string const blob_path = fs::absolute(argv[3]).string();
    source << "// Generated when the program is built; do not edit.\n"
           << "#include \"core/built_in_files.h\"\n\n"
           << "__asm__(\".section .rodata\\n.balign 16\\n.global quillary_built_in_blob\\nquillary_built_in_blob:\\n"
           << ".incbin \\\"" << blob_path << "\\\"\\n.byte 0\\n.previous\\n\");\n"
           << "extern \"C\" std::uint8_t const quillary_built_in_blob[];\n\n"
           << "namespace quillary {\n\nnamespace {\n\nBuiltInFile const FILES[] = {\n"
           << rows << "};\n\n"
           << "std::string_view const SCRIPT_HASHES[] = {\n"
           << hashes << "};\n\n}\n\n"
           << "BuiltInFiles const& built_in_files()\n{\n"
           << "    static BuiltInFiles const table { FILES, std::span<std::string_view const>(SCRIPT_HASHES, " << script_count
           << ") };\n    return table;\n}\n\n}\n";
    return 0;
}
