#include "platform/Profile.h"

#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/ProfileText.h"

namespace {

[[noreturn]] void WriteFailed(const PathText& path) {
    throw Exception("設定ファイル " + fileio::ForMessage(path) + " に書き込めません");
}

class ProfileFiles final : public SettingsPlatform {
public:
    PathText ExecutablePath() override { return fileio::ModulePath(); }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def, const PathText& path) override {
        std::string content;
        if (fileio::ReadAll(path, content) != fileio::Read::Ok) content.clear();
        return profile::Read(content, section, key, def);
    }

    // A crash or a full disk leaves the old file or the new one, never half
    // of either: ReplaceAll swaps a complete copy in.
    void WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const PathText& path) override {
        // A line break would split the line and corrupt the file.
        if ((section + key + value).find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
            WriteFailed(path);
        }
        std::string content;
        const fileio::Read read = fileio::ReadAll(path, content);
        // A file we cannot read is not replaced: its other keys would be lost.
        if (read == fileio::Read::Failed) WriteFailed(path);
        const std::string updated = profile::Replace(content, section, key, value);
        if (read == fileio::Read::Ok && updated == content) return;
        if (!fileio::ReplaceAll(path, updated)) WriteFailed(path);
    }
};

}  // namespace

SettingsPlatform& SystemSettingsPlatform() {
    static ProfileFiles files;
    return files;
}
