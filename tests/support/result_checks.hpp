#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "util/error.hpp"

namespace zq::testing_support {

// The value of a step that must succeed; a failure with the cause chain when it
// does not.
template <typename T>
T value_of(Result<T> result) {
    EXPECT_TRUE(result.ok()) << (result ? "" : result.error().chain_text());
    return std::move(result).value();
}

inline void expect_ok(const Status& status) {
    EXPECT_TRUE(status.ok()) << (status ? "" : status.error().chain_text());
}

}  // namespace zq::testing_support
