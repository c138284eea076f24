// The home folders at the start of typed names.
#include "terminal/home-folder.h"

#include <gtest/gtest.h>

#include <string>

#include "os/fake-terminal-double.h"

namespace zelkova {
namespace {

TEST(HomeFolder, ALeadingTildeIsAHomeFolder) {
  FakeTerminal os;
  os.homes = {{"", "/home/me"}, {"alice", "/srv/alice"}};
  struct Case {
    int line;
    std::string name;
    std::string expanded;
  };
  const Case cases[] = {
      {__LINE__, "~", "/home/me"},
      {__LINE__, "~/", "/home/me/"},
      {__LINE__, "~/data.txt", "/home/me/data.txt"},
      {__LINE__, "~/a/b.txt", "/home/me/a/b.txt"},
      {__LINE__, "~alice/links.txt", "/srv/alice/links.txt"},
      {__LINE__, "~alice/", "/srv/alice/"},
      // "~user" alone is no home folder; an unknown user's name stays as typed.
      {__LINE__, "~alice", "~alice"},
      {__LINE__, "~bob/links.txt", "~bob/links.txt"},
      {__LINE__, "~~/x", "~~/x"},
      // Only at the start.
      {__LINE__, "a~/x", "a~/x"},
      {__LINE__, "./~/x", "./~/x"},
      {__LINE__, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(HomeExpanded(os, c.name), c.expanded);
  }
  // Without a home folder of the own user, "~" is a name like any other.
  os.homes.erase("");
  EXPECT_EQ(HomeExpanded(os, "~/data.txt"), "~/data.txt");
}

}  // namespace
}  // namespace zelkova
