// File paths: UTF-16 text on Windows, wide text elsewhere.
#pragma once

#include <string>

using PathText = std::wstring;
