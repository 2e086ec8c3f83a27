// The settings file's section and key names as Shift_JIS bytes, spelled out
// so that a wrong execution character set cannot go unnoticed.
#pragma once

#include <string>

inline const std::string kPos = "\x83\x74\x83\x48\x81\x5B\x83\x80\x88\xCA\x92\x75";  // フォーム位置
inline const std::string kSet = "\x90\xDD\x92\xE8";                                  // 設定
inline const std::string kMode = "\x83\x82\x81\x5B\x83\x68";                         // モード
inline const std::string kInterval = "\x8A\xD4\x8A\x75";                             // 間隔
inline const std::string kType = "\x95\x5C\x8E\xA6";                                 // 表示
