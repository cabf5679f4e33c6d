#pragma once

#include "core/command.h"
#include "core/result.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace quillary {

// The shell's handle of the running application, given to the commands that need it by the
// dispatcher (never read from the page's arguments).
struct HostHandle {
    std::filesystem::path app_data_dir;
};

// The texts of argument errors.
std::string missing_key_error(std::string const& command, std::string const& key);
std::string bytes_payload_error(std::string const& command, std::string const& key);
std::string argument_error(std::string const& command, std::string const& key, std::string const& reason);

// Reads the arguments of one call by key, in the order the caller asks for them: the first key
// that is missing or of the wrong type is the one the error names.
class ArgumentReader {
public:
    explicit ArgumentReader(CommandCall& call)
        : m_call(call)
    {
    }

    std::string const& command() const { return m_call.name; }

    Result<std::string> text(std::string const& key) const;
    Result<std::optional<std::string>> optional_text(std::string const& key) const;
    Result<bool> flag(std::string const& key) const;
    // Takes the value out of the call: a large argument is never copied.
    Result<Json> take(std::string const& key);

private:
    Json* find(std::string const& key) const;
    Result<Json*> required(std::string const& key) const;
    Error type_error(std::string const& key, Json const& value, std::string const& expected) const;

    // The call is the reader's own (a reference member stays writable in a const function).
    CommandCall& m_call;
};

// Where a command's body runs. Every command reads or writes files, archives or the network,
// so all of them run on the task pool and the window never waits for one.
enum class RunsOn {
    Worker,
    // A worker, one such command at a time: they share the project and the undo records.
    WorkerInTurn,
};

// One row of the command table: the name the page calls, where the body runs, and the body,
// which reads the arguments and hands them to the handler.
struct Command {
    std::string_view name;
    RunsOn runs_on { RunsOn::Worker };
    std::function<Result<Json>(ArgumentReader&, HostHandle const&)> run;
};

// Makes a row from its argument reader, which gives a tuple of the handler's arguments, and its
// handler, which may take the host's handle before them.
template<typename Read, typename Handle>
Command command(std::string_view name, RunsOn runs_on, Read read, Handle handle)
{
    auto run = [read = std::move(read), handle = std::move(handle)](ArgumentReader& reader, HostHandle const& host) -> Result<Json> {
        auto arguments = TRY(read(reader));
        return std::apply(
            [&](auto&... values) -> Result<Json> {
                if constexpr (std::is_invocable_v<Handle const&, HostHandle const&, decltype(values)...>)
                    return handle(host, values...);
                else
                    return handle(values...);
            },
            arguments);
    };
    return Command { name, runs_on, std::move(run) };
}

// Rows found by their names, each name standing once: a table that names one twice is refused
// as it is made. The host's commands and the shell's own are tables of this kind.
template<typename Row>
class NamedRows {
public:
    NamedRows() = default;
    NamedRows(std::initializer_list<Row> rows)
        : m_rows(rows)
    {
        for (auto row = m_rows.begin(); row != m_rows.end(); ++row) {
            for (auto other = m_rows.begin(); other != row; ++other) {
                if (other->name == row->name)
                    throw std::invalid_argument("the table names " + std::string(row->name) + " twice");
            }
        }
    }

    // A name that is not in the table reaches no row.
    Row const* find(std::string_view name) const
    {
        for (auto const& row : m_rows) {
            if (row.name == name)
                return &row;
        }
        return nullptr;
    }

    std::vector<std::string_view> names() const
    {
        std::vector<std::string_view> names;
        for (auto const& row : m_rows)
            names.push_back(row.name);
        return names;
    }

private:
    std::vector<Row> m_rows;
};

// The commands a host answers.
using CommandTable = NamedRows<Command>;

}
