/*
 * Gives tests one macro that checks a thrown error in full. The catch clause also accepts types
 * derived from the named one, so the typeid comparison narrows the match to that exact dynamic
 * type before the message, reason and source are compared.
 */
#pragma once
// EXPECT_ERROR_T(statement, type, message, reason, source): the statement
// throws an error of exactly that dynamic type with exactly those texts.

#include "vorel/core/error.hpp"

#include <gtest/gtest.h>

#include <typeinfo>

// If the statement throws nothing, the failure is recorded and the test goes on. An exception of
// an unrelated type is not caught here and reaches gtest as an uncaught exception. The do-while(0)
// wrapper makes the macro a single statement that needs its semicolon.
#define EXPECT_ERROR_T(statement, type, expected_message, expected_reason, expected_source)        \
    do {                                                                                            \
        try {                                                                                       \
            statement;                                                                              \
            ADD_FAILURE() << "expected " #type " from: " #statement;                                \
        } catch (const type& kestrix_caught_error) {                                                \
            EXPECT_EQ(typeid(kestrix_caught_error), typeid(type)) << kestrix_caught_error.what();   \
            EXPECT_EQ(kestrix_caught_error.message(), expected_message);                            \
            EXPECT_EQ(kestrix_caught_error.reason(), expected_reason);                              \
            EXPECT_EQ(kestrix_caught_error.source(), expected_source);                              \
        }                                                                                           \
    } while (0)
