#pragma once
// A fixture wrapper for tests of receive codes: the process reads the receive-code key
// "0123456789ABCDEF" (through VORLIX_RECEIVECODE_KEY, set before the base fixture resets the
// process state), the key the published vectors were computed with; the variable is put back as
// the test found it afterwards.
//
//     class ReceiveCodeTest : public WithReceiveCodeTestKey<PlatformTest> {};
#include "platform/foundation/ProcessState.hpp"

#include <cstdlib>
#include <optional>
#include <string>

template <class Base>
class WithReceiveCodeTestKey : public Base {
protected:
    static constexpr const char* kVariable = "VORLIX_RECEIVECODE_KEY";
    static constexpr const char* kTestKey = "0123456789ABCDEF";

    void SetUp() override
    {
        if (const char* value = std::getenv(kVariable)) {
            saved_ = value;
        }
        ::setenv(kVariable, kTestKey, 1);
        Base::SetUp();
    }
    void TearDown() override
    {
        Base::TearDown();
        if (saved_) {
            ::setenv(kVariable, saved_->c_str(), 1);
        } else {
            ::unsetenv(kVariable);
        }
        resetProcessState();
    }

private:
    std::optional<std::string> saved_;
};
