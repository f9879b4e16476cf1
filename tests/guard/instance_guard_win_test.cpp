// The guard's failure as Windows gives it: the named mutex "Local\iHalyard" cannot be had.
#include "platform/guard/instance_guard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "guard_fixture.h"

namespace halyard::test {
namespace {

TEST_F(InstanceGuardTest, ANameThatAnotherKindOfObjectHoldsFailsWithTheSystemsCode) {
  const std::string taken = "Local\\iHalyardTest-event-" + std::to_string(CurrentProcessId());
  const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, taken.c_str());
  ASSERT_NE(event, nullptr);
  auto failed = InstanceGuard::Acquire(taken);
  EXPECT_EQ(failed->GetState(), InstanceGuard::State::kFailed);
  EXPECT_EQ(failed->ErrorCode(), static_cast<std::uint32_t>(ERROR_INVALID_HANDLE));
  CloseHandle(event);
}

}  // namespace
}  // namespace halyard::test
