#pragma once

// The text of one of the programs' manual pages, as written in the checkout
// (man/NAME.1.scd), for the tests that hold the pages and the programs'
// --help together.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace vorix::testing {

inline std::string ManualPage(const std::string& name) {
  std::ifstream file(std::string(VORIX_MAN_DIR) + "/" + name + ".1.scd");
  EXPECT_TRUE(file) << "no manual page " << name;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace vorix::testing
