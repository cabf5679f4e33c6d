/*
 * Carries one file write across several page calls. An open step creates a replacement and answers
 * with its number; append, commit and abort then name that number in a header.
 * streamed_write_command turns headers and body into calls on the registry, whose mutex guards the
 * map of open replacements. A number leaves the map on commit, on abort or on a failed append, and
 * from then on append and commit answer that the write was not found.
 */
#include "core/streamed_write.h"

#include "core/hex.h"

#include <charconv>
#include <malloc.h>

namespace quillary {

namespace {

constexpr std::size_t MAX_OPEN_WRITES = 8;

std::string const unknown_write = "The file write was not found: it was finished or abandoned.";

}

Result<std::uint64_t> StreamedWrites::open(std::string const& path, WriteGrants const& grants)
{
    // Checked before anything is created, so a refused path leaves nothing on the disk and takes
    // no place among the open writes.
    if (!grants.allows(path))
        return Error::from_message("Writing to " + path + " is not allowed: only a file chosen in a dialog can be written.");
    std::lock_guard lock(m_mutex);
    // A page that keeps opening writes without finishing them cannot pile up temporary files.
    if (m_writes.size() >= MAX_OPEN_WRITES)
        return Error::from_message("Could not write " + path + ": too many files are being written.");
    auto begun = begin_replacement(path);
    if (begun.is_error())
        return begun.release_error();
    // Counts up and never goes back to a finished number, so a late part cannot land in another
    // write. A failed open uses up no number.
    auto id = m_next++;
    m_writes.emplace(id, begun.release_value());
    return id;
}

Result<void> StreamedWrites::append(std::uint64_t id, Bytes const& part)
{
    std::lock_guard lock(m_mutex);
    auto it = m_writes.find(id);
    if (it == m_writes.end())
        return Error::from_message(unknown_write);
    auto appended = append_to_replacement(it->second, part.data(), part.size());
    if (appended.is_error()) {
        // With a part missing the file can no longer become whole, so the entry goes too and a
        // later commit cannot put the torso in place.
        discard_replacement(it->second);
        m_writes.erase(it);
    }
    return appended;
}

Result<void> StreamedWrites::commit(std::uint64_t id)
{
    std::unique_lock lock(m_mutex);
    auto it = m_writes.find(id);
    if (it == m_writes.end())
        return Error::from_message(unknown_write);
    Replacement replacement = std::move(it->second);
    // Leaves the map while the lock is held, so a second commit or a late part finds nothing. The
    // commit itself then runs unlocked and does not hold up other writes.
    m_writes.erase(it);
    lock.unlock();
    auto committed = commit_replacement(replacement);
    // The parts passed through buffers of several megabytes: give that memory back now rather
    // than keep it for the rest of the run.
    ::malloc_trim(0);
    return committed;
}

void StreamedWrites::discard(std::uint64_t id)
{
    std::lock_guard lock(m_mutex);
    auto it = m_writes.find(id);
    if (it == m_writes.end())
        return;
    discard_replacement(it->second);
    m_writes.erase(it);
    ::malloc_trim(0);
}

void StreamedWrites::discard_all()
{
    std::lock_guard lock(m_mutex);
    for (auto& [id, replacement] : m_writes)
        discard_replacement(replacement);
    m_writes.clear();
}

std::size_t StreamedWrites::open_count() const
{
    std::lock_guard lock(m_mutex);
    return m_writes.size();
}

Result<Json> streamed_write_command(CommandCall const& call, WriteGrants const& grants, StreamedWrites& writes)
{
    auto header = [&](char const* name) -> std::string {
        // A header that is absent reads as an empty one, and both are refused alike where a value
        // is needed.
        auto it = call.headers.find(name);
        return it == call.headers.end() ? std::string() : it->second;
    };
    std::string step = header("stream");
    if (step == "open") {
        std::string path = percent_decode(header("path"));
        if (path.empty())
            return Error::from_message("The file write needs a path.");
        auto opened = writes.open(path, grants);
        if (opened.is_error())
            return opened.release_error();
        return Json(opened.value());
    }
    // Read before the step is looked at, so even an unknown step is first asked for a number.
    std::string id_text = header("id");
    std::uint64_t id = 0;
    auto [end, error] = std::from_chars(id_text.data(), id_text.data() + id_text.size(), id);
    // Parsing stops at the first character that is no digit: "1x" yields 1 with the end before the
    // x, and only the comparison of the ends refuses it. A number too large for 64 bits comes back
    // as an error.
    if (id_text.empty() || error != std::errc() || end != id_text.data() + id_text.size())
        return Error::from_message("The file write needs the number of the write.");
    if (step == "append") {
        if (!call.has_bytes())
            return Error::from_message("The file write needs the part's bytes as the call's body.");
        auto appended = writes.append(id, std::get<Bytes>(call.arguments));
        if (appended.is_error())
            return appended.release_error();
        return Json(nullptr);
    }
    if (step == "commit") {
        auto committed = writes.commit(id);
        if (committed.is_error())
            return committed.release_error();
        return Json(nullptr);
    }
    if (step == "abort") {
        // Succeeds for an unknown number as well, so the page may abort twice or after a failed
        // part.
        writes.discard(id);
        return Json(nullptr);
    }
    return Error::from_message("The file write does not know the step " + step + ".");
}

}
