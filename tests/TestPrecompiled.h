// The headers nearly every test program's files include, compiled once per test program instead of once per
// file (GoogleTest alone takes most of a small test file's compile time).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
