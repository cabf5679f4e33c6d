/*
 * Builds a small table of Brotli-compressed files in memory and checks how request paths are
 * answered from it: which file is served, with what content type, and whether a policy goes along.
 * Fixture owns the bytes and the path strings, while the table it hands out only holds views into
 * them. A fixture must therefore outlive its table, and adding a file means asking for the table
 * again.
 */
#include "core/built_in_files.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <vector>

using namespace quillary;

namespace {

std::vector<std::uint8_t> compress(std::string const& text)
{
    std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
    std::vector<std::uint8_t> out(size);
    // `size` goes in as the room in `out` and comes back as the number of bytes written, so the
    // buffer is cut to it afterwards.
    EXPECT_TRUE(BrotliEncoderCompress(
        5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(), reinterpret_cast<std::uint8_t const*>(text.data()), &size, out.data()));
    out.resize(size);
    return out;
}

std::string const PAGE = "<!DOCTYPE html>\n<html lang=\"pt-BR\"><body><div id=\"root\"></div></body></html>";

struct Fixture {
    std::vector<std::vector<std::uint8_t>> blobs;
    std::vector<BuiltInFile> files;
    std::vector<std::string_view> hashes { "'sha256-abc='" };

    Fixture()
    {
        add("/index.html", compress(PAGE));
        add("/assets/app.js", compress("console.log(1)"));
        add("/assets/app.css", compress("body{}"));
        add("/icon.svg", compress("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
        // The length is given because the text holds zero bytes: without it the string would stop
        // after its first four characters.
        add("/assets/font.woff2", compress(std::string("wOF2\0\1\0\0", 8)));
        add("/docs/index.html", compress("<html><body>docs</body></html>"));
        add("/a b.css", compress("a{}"));
        // Raw bytes instead of compress() output: the path is in the table, yet the cases below
        // expect the page for it.
        add("/broken.css", { 1, 2, 3, 4, 5 });
    }
    void add(std::string_view path, std::vector<std::uint8_t> data)
    {
        // Both lists grow together, since table() pairs them by index.
        blobs.push_back(std::move(data));
        paths.push_back(std::string(path));
    }
    BuiltInFiles table()
    {
        // The views are made only here, because a growing `paths` may move its strings and leave
        // earlier views dangling.
        files.clear();
        for (std::size_t i = 0; i < blobs.size(); ++i)
            files.push_back({ paths[i], blobs[i] });
        return { files, hashes };
    }
    std::vector<std::string> paths;
};

}

TEST(BuiltInFiles, answers_every_path_with_the_right_file_and_type)
{
    Fixture fixture;
    auto table = fixture.table();
    struct Case {
        char const* request;
        char const* served;
        char const* type;
    } const cases[] = {
        { "/", "/index.html", "text/html" },
        { "", "/index.html", "text/html" },
        { "/index", "/index.html", "text/html" },
        { "/assets/app.js", "/assets/app.js", "text/javascript" },
        { "/assets/app.css", "/assets/app.css", "text/css" },
        { "/icon.svg", "/icon.svg", "image/svg+xml" },
        { "/assets/font.woff2", "/assets/font.woff2", "application/font-woff" },
        { "/docs", "/docs/index.html", "text/html" },
        { "/docs/", "/docs/index.html", "text/html" },
        { "/a%20b.css", "/a b.css", "text/css" },
        { "/assets/missing.png", "/index.html", "text/html" },
        { "/assets/missing.js", "/index.html", "text/html" },
        { "/broken.css", "/index.html", "text/html" },
        { "/%FF%FE", "/index.html", "text/html" },
    };
    for (auto const& c : cases) {
        auto served = serve_built_in_file(table, c.request);
        EXPECT_EQ(served.path, c.served) << c.request;
        EXPECT_EQ(served.content_type, c.type) << c.request;
    }
}

TEST(BuiltInFiles, pages_carry_the_policy_with_the_script_hashes_and_other_files_none)
{
    Fixture fixture;
    auto table = fixture.table();
    auto page = serve_built_in_file(table, "/");
    // Stops the test before an empty optional is read.
    ASSERT_TRUE(page.content_security_policy);
    EXPECT_EQ(*page.content_security_policy,
        "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; script-src 'self' 'sha256-abc='");
    EXPECT_EQ(std::string(page.body.begin(), page.body.end()), PAGE);
    EXPECT_FALSE(serve_built_in_file(table, "/assets/app.js").content_security_policy);
    // A page other than the root one carries the policy too.
    EXPECT_TRUE(serve_built_in_file(table, "/docs").content_security_policy);
}
