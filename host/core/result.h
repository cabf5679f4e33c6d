#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quillary {

// A failure that a user can read: `message` is one complete English sentence (the host never
// localises), `code` keeps the errno where one caused it, for decisions that must not depend
// on the words.
struct Error {
    std::string message;
    int code { 0 };

    static Error from_message(std::string message) { return Error { std::move(message), 0 }; }
    static Error from_errno(std::string message, int code) { return Error { std::move(message), code }; }
};

template<typename T>
class [[nodiscard]] Result {
public:
    Result(T value)
        : m_storage(std::in_place_index<0>, std::move(value))
    {
    }
    Result(Error error)
        : m_storage(std::in_place_index<1>, std::move(error))
    {
    }

    bool is_error() const { return m_storage.index() == 1; }
    explicit operator bool() const { return !is_error(); }

    T& value() & { return std::get<0>(m_storage); }
    T const& value() const& { return std::get<0>(m_storage); }
    T&& value() && { return std::get<0>(std::move(m_storage)); }
    T release_value() { return std::get<0>(std::move(m_storage)); }

    Error const& error() const { return std::get<1>(m_storage); }
    Error release_error() { return std::get<1>(std::move(m_storage)); }

private:
    std::variant<T, Error> m_storage;
};

template<>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error)
        : m_error(std::move(error))
        , m_failed(true)
    {
    }

    bool is_error() const { return m_failed; }
    explicit operator bool() const { return !m_failed; }
    void value() const { }
    void release_value() const { }
    Error const& error() const { return m_error; }
    Error release_error() { return std::move(m_error); }

private:
    Error m_error;
    bool m_failed { false };
};

} // namespace quillary

// Propagates the error of a Result, else yields its value (a GNU statement expression, which
// GCC and Clang both accept).
#define TRY(expression)                                                                                                                    \
    ({                                                                                                                                     \
        auto _try_result = (expression);                                                                                                   \
        if (_try_result.is_error())                                                                                                        \
            return _try_result.release_error();                                                                                            \
        _try_result.release_value();                                                                                                       \
    })
