#pragma once

#include <fmt/format.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zq {

// An error value: a message and the chain of causes below it, outermost first.
class Error {
public:
    Error() = default;
    explicit Error(std::string message) : message_(std::move(message)) {}

    template <typename... Args>
    static Error format(fmt::format_string<Args...> pattern, Args&&... args) {
        return Error(fmt::format(pattern, std::forward<Args>(args)...));
    }

    const std::string& message() const { return message_; }
    const std::vector<std::string>& causes() const { return causes_; }

    // Wraps this error in a new outer message; the old message becomes the first cause.
    Error context(std::string outer) const& {
        Error wrapped(std::move(outer));
        wrapped.causes_.reserve(causes_.size() + 1);
        wrapped.causes_.push_back(message_);
        wrapped.causes_.insert(wrapped.causes_.end(), causes_.begin(), causes_.end());
        return wrapped;
    }
    Error context(std::string outer) && {
        Error wrapped(std::move(outer));
        wrapped.causes_.reserve(causes_.size() + 1);
        wrapped.causes_.push_back(std::move(message_));
        for (auto& cause : causes_) wrapped.causes_.push_back(std::move(cause));
        return wrapped;
    }

    // Appends a cause at the bottom of the chain.
    Error& with_cause(std::string cause) {
        causes_.push_back(std::move(cause));
        return *this;
    }

    // "message: cause: cause" as shown on a status line.
    std::string chain_text() const {
        std::string text = message_;
        for (const auto& cause : causes_) {
            text += ": ";
            text += cause;
        }
        return text;
    }

    // The form `main` prints: "Error: " + message, then the causes.
    std::string report() const;

    bool operator==(const Error&) const = default;

private:
    std::string message_;
    std::vector<std::string> causes_;
};

// Either a value or an Error. Small on purpose: just what the code base needs.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : data_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(data_); }
    const T& value() const& { return std::get<0>(data_); }
    T&& value() && { return std::get<0>(std::move(data_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const& { return std::get<1>(data_); }
    Error&& error() && { return std::get<1>(std::move(data_)); }

private:
    std::variant<T, Error> data_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const& { return error_; }
    Error&& error() && { return std::move(error_); }

private:
    Error error_;
    bool failed_ = false;
};

using Status = Result<void>;

inline Status success() { return {}; }

}  // namespace zq

// Propagates an error: evaluates `expr` (a Result); on failure returns its error.
#define ZQ_TRY_STATUS(expr)                            \
    do {                                               \
        auto zq_try_result_ = (expr);                  \
        if (!zq_try_result_.ok())                      \
            return std::move(zq_try_result_).error();  \
    } while (false)

#define ZQ_CONCAT_INNER(a, b) a##b
#define ZQ_CONCAT(a, b) ZQ_CONCAT_INNER(a, b)

// `ZQ_TRY(auto x, expr);` binds the value of a successful Result or returns its error.
#define ZQ_TRY(decl, expr) ZQ_TRY_IMPL(ZQ_CONCAT(zq_try_, __LINE__), decl, expr)
#define ZQ_TRY_IMPL(tmp, decl, expr)         \
    auto tmp = (expr);                       \
    if (!tmp.ok()) return std::move(tmp).error(); \
    decl = std::move(tmp).value()
