/*
 * Checks that a release which ends at zero runs the destructor, seen through a flag outside the
 * object, and that copying or assigning carries no count across.
 */
#include <gtest/gtest.h>

#include "image/CtvSharedObject.h"

namespace {

class SharedObjectCounted : public CtvSharedObject {
public:
    explicit SharedObjectCounted(bool* destroyed) : m_destroyed(destroyed) {}
    ~SharedObjectCounted() override
    {
        // The flag outlives the object, so a test can read it after the delete.
        if (m_destroyed)
            *m_destroyed = true;
    }

private:
    bool* m_destroyed;
};

TEST(CtvSharedObject, TheReleaseThatReachesZeroDeletesTheObject)
{
    bool destroyed = false;
    auto* shared = new SharedObjectCounted(&destroyed);
    EXPECT_EQ(shared->GetRefCount(), 0);
    shared->AddRef();
    shared->AddRef();
    EXPECT_EQ(shared->Release(), 1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(shared->Release(), 0);
    EXPECT_TRUE(destroyed);

    destroyed = false;
    auto* unowned = new SharedObjectCounted(&destroyed);
    EXPECT_EQ(unowned->Release(), 0);  // a release at 0 still deletes
    EXPECT_TRUE(destroyed);
}

TEST(CtvSharedObject, CopiesAndAssignmentsLeaveCountsAlone)
{
    // These objects live on the stack and are never released: a Release that reached zero would
    // delete memory that new did not give.
    SharedObjectCounted source(nullptr);
    source.AddRef();
    source.AddRef();
    SharedObjectCounted copy(source);
    EXPECT_EQ(copy.GetRefCount(), 0);
    SharedObjectCounted target(nullptr);
    target.AddRef();
    target = source;
    EXPECT_EQ(target.GetRefCount(), 1);
    EXPECT_EQ(source.GetRefCount(), 2);
}

}  // namespace
