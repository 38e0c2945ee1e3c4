#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempFolder.h"

namespace lp::test {

// A test with a fresh folder of its own (`dir`), removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.empty()) << "no temporary folder"; }

    TempFolder folder{"lptest"};
    std::filesystem::path dir = folder.Path();
};

}  // namespace lp::test
