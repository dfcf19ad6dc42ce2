// The application name (and with it the X11 window class) is the program
// file's name without its directory and without anything from its first
// point on, the first letter unchanged and the rest in lower case.
#include <gtest/gtest.h>

#include "app/application.h"

namespace {

TEST(ApplicationName, FromTheProgramPath) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/usr/bin/dozator", "dozator"},
        {"./build/dozator", "dozator"},
        {"dozator", "dozator"},
        {"/opt/DOZATOR", "Dozator"},
        {"/opt/dOZATOR", "dozator"},
        {"/opt/Dozator.v2.bin", "Dozator"},
        {"/home/user.name/bin/Weigher", "Weigher"},  // points in directories do not count
        {"/opt/.hidden", ""},
        {"", ""},
        {"/opt/ДОЗАТОР", "Дозатор"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(app::ApplicationNameFromPath(QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.name));
    }
}

}  // namespace
