/*
 * Compares two models field by field with non-fatal gtest checks, so one mismatch does not hide
 * the later ones and a single run reports each differing field.
 */
#include "tests/support/ModelExpect.h"

#include <gtest/gtest.h>

namespace testing_support {

void ExpectSameModel(const CWizard& actual, const CWizard& expected) {
    EXPECT_EQ(actual.Server, expected.Server);
    EXPECT_EQ(actual.FullPathInclude, expected.FullPathInclude);
    EXPECT_EQ(actual.FullPathSource, expected.FullPathSource);
    EXPECT_EQ(actual.FullPathInterface, expected.FullPathInterface);
    EXPECT_EQ(actual.OutputBufferSize, expected.OutputBufferSize);
    EXPECT_EQ(actual.InputBufferSize, expected.InputBufferSize);
    EXPECT_EQ(actual.SinkEventBufferSize, expected.SinkEventBufferSize);
    EXPECT_EQ(actual.PipeTimeout, expected.PipeTimeout);
    EXPECT_EQ(actual.BufferAllocation, expected.BufferAllocation);
    EXPECT_EQ(actual.Structures, expected.Structures);
    // These two are compared through Items(), so only what it returns counts towards equality.
    EXPECT_EQ(actual.Methods.Items(), expected.Methods.Items());
    EXPECT_EQ(actual.Events.Items(), expected.Events.Items());
}

}  // namespace testing_support
