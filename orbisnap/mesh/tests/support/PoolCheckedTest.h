// Base of mesh tests: each test must give back every pooled record it took.
#pragma once

#include <gtest/gtest.h>

#include "PoolUsage.h"

class PoolCheckedTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(CurrentPoolUsage(), m_start) << "records left in the pools"; }

private:
    PoolUsage m_start = CurrentPoolUsage();
};
