// The settings procedures over a real profile file: what LoadSettings makes of control.ini
// and what WriteIntSetting leaves in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "backend/headless/headless_backend.h"
#include "config/config.h"
#include "program.h"
#include "shell/saver_names.h"
#include "shell/shell.h"
#include "state.h"
#include "temp_folder.h"

namespace {

// The members build in the order written and go in reverse, so the platform is gone before its
// backend, and the folder is removed last. dir is initialised from scratch and has to stay below
// it.
class Settings : public ::testing::Test {
protected:
    const support::TempFolder scratch{"olvenar-settings"};
    const std::filesystem::path dir = scratch.path();
    plat::HeadlessBackend backend{plat::HeadlessOptions{}};
    std::unique_ptr<plat::Platform> platform;

    // The steps depend on each other: the product is set before the platform is built, and the
    // platform supplies the instance that LoadString needs to find string 1007.
    void SetUp() override {
        plat::set_product(app::saver_program("olvenar").product);
        platform = std::make_unique<plat::Platform>(backend, dir);
        AppInstance = platform->kernel.modules.instance_of(plat::ProgramResources);
        LoadString(AppInstance, 1007, SaverSection, sizeof SaverSection);
        LoadSaverTexts();
    }

    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next call reads them. Any earlier content is replaced.
    void write_ini(const std::string& bytes) { std::ofstream(dir / "control.ini", std::ios::binary) << bytes; }
    // Reads the file past the profile calls, so a test sees the raw bytes, line ends and comments
    // included.
    std::string ini() const {
        std::ifstream in(dir / "control.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Settings, TheTextsAreTheStringTables) {
    // The names the guardian shares (shell/saver_names.h), as the string table has them.
    EXPECT_STREQ(SaverSection, SAVER_SECTION);
    // Checked against the literal as well as the shared constant, so changing the constant and the
    // string table together still fails here.
    EXPECT_STREQ(SaverSection, "Screen Saver.Olvenar Dad4");
    EXPECT_STREQ(PWProtectedKey, SAVER_PWPROTECTED_KEY);
    EXPECT_STREQ(IniFileName, SAVER_INI_FILE);
    EXPECT_STREQ(PasswordSection, PASSWORD_SECTION);
    EXPECT_STREQ(PasswordSection, "ScreenSaver");
    EXPECT_STREQ(PasswordKey, PASSWORD_KEY);
    EXPECT_STREQ(PasswordKey, "Password");
    EXPECT_STREQ(ChangePasswordCaption, "\xC4ndere Kennwort...");
    EXPECT_EQ(std::strlen(PasswordMismatchText), 90u);
    // The literal is split after \xFC because a hex escape takes in every hex digit that follows,
    // and the b and e of "berein" are such digits.
    EXPECT_NE(std::strstr(PasswordMismatchText, "\xFC" "berein.\n\nVersuchen"), nullptr);
}

TEST_F(Settings, MissingSectionGivesTheDefaults) {
    write_ini("[Other]\nSpeed=7\n");
    // Values that differ from the defaults go in first, so the checks below pass only if
    // LoadSettings really overwrites them.
    SaverSettings.Speed = 1;
    SaverSettings.ClockFont.lfHeight = 99;
    LoadSettings();
    EXPECT_EQ(SaverSettings.Speed, 250);
    EXPECT_EQ(SaverSettings.PWProtected, 0);
    EXPECT_EQ(SaverSettings.ClockFont.lfHeight, 0);
    EXPECT_EQ(SaverSettings.ClockFont.lfWeight, 0);
    EXPECT_EQ(SaverSettings.ClockFont.lfPitchAndFamily, 0);
    EXPECT_STREQ(SaverSettings.ClockFont.lfFaceName, "MS Sans Serif");
}

TEST_F(Settings, ValuesKeepTheirSixteenAndEightBits) {
    // The section name differs in case from the one asked for, and Speed has blanks around its key
    // and value; both must still be found.
    write_ini("[screen saver.OLVENAR dad4]\r\n  Speed = -25536 \r\nFontHeight=-24\r\nFontWeight=700\r\n"
              "FontCharSet=300\r\nFontItalic=1\r\nPWProtected=1\r\nFontFaceName=" + std::string(40, 'A') +
              "\r\nFontWidth=12abc\r\nFontEscapement=junk\r\n");
    LoadSettings();
    // Speed is read back as an unsigned 16-bit value: -25536 + 65536 = 40000.
    EXPECT_EQ(SaverSettings.Speed, 40000);
    EXPECT_EQ(SaverSettings.PWProtected, 1);
    EXPECT_EQ(SaverSettings.ClockFont.lfHeight, -24);
    EXPECT_EQ(SaverSettings.ClockFont.lfWeight, 700);
    // Only the low eight bits stay: 300 - 256 = 44.
    EXPECT_EQ(SaverSettings.ClockFont.lfCharSet, 44);
    EXPECT_EQ(SaverSettings.ClockFont.lfItalic, 1);
    EXPECT_EQ(SaverSettings.ClockFont.lfWidth, 12) << "a value reads by its leading digits";
    EXPECT_EQ(SaverSettings.ClockFont.lfEscapement, 0) << "no digits read as 0";
    // Of the 40 letters 31 remain, as lfFaceName holds 32 bytes with its terminating zero.
    EXPECT_EQ(std::string(SaverSettings.ClockFont.lfFaceName), std::string(31, 'A'));

    // Loading twice gives the same.
    const SAVERSETTINGS once = SaverSettings;
    LoadSettings();
    // Comparing the whole structure also covers the fields that this test does not name.
    EXPECT_EQ(std::memcmp(&once, &SaverSettings, sizeof once), 0);
}

TEST_F(Settings, WriteIntSettingWritesTheSignedText) {
    write_ini("; mine\r\n[Screen Saver.Olvenar Dad4]\r\nSpeed=250\r\n");
    // As a short, 40000 becomes -25536, which is the text expected in the file; loading it turns
    // it back into 40000.
    WriteIntSetting(SaverSection, "Speed", static_cast<short>(40000));
    WriteIntSetting(SaverSection, "FontHeight", -1);
    WriteIntSetting(SaverSection, "FontWeight", -32768);
    WriteIntSetting(SaverSection, "FontCharSet", 255);
    // The existing key is changed in place, new keys follow in the order written, and the comment
    // line and the CRLF ends stay.
    EXPECT_EQ(ini(), "; mine\r\n[Screen Saver.Olvenar Dad4]\r\nSpeed=-25536\r\nFontHeight=-1\r\n"
                     "FontWeight=-32768\r\nFontCharSet=255\r\n");
    LoadSettings();
    EXPECT_EQ(SaverSettings.Speed, 40000);
    EXPECT_EQ(SaverSettings.ClockFont.lfWeight, -32768);
}

// A file that is there but cannot be read: the defaults, a sentence for the settings dialog's
// box that says so and names the file, and a refused write that names it too; once the file
// reads well, no sentence.
TEST_F(Settings, AFileThatCannotBeReadGivesTheDefaultsAndSaysSo) {
    const std::string file = (dir / "control.ini").string();
    // A folder under the file's name exists but cannot be read as a file.
    std::filesystem::create_directory(dir / "control.ini");
    char text[256] = "x";
    LoadSettings();
    EXPECT_EQ(SaverSettings.Speed, 250);
    EXPECT_GT(GetProfileReadFailureText(text, sizeof text), 0);
    EXPECT_EQ(std::string(text),
              "Die Datei " + file + " kann nicht gelesen werden. Es werden die Standardeinstellungen gezeigt.");
    EXPECT_FALSE(WriteIntSetting(SaverSection, "Speed", 100));
    GetProfileWriteFailureText(text, sizeof text);
    EXPECT_EQ(std::string(text), "Die Datei " + file + " kann nicht gelesen werden.");

    // This removes a folder only while it is empty and throws otherwise, so it also shows that the
    // refused write left nothing inside. The name must be free before write_ini can create a real
    // file.
    std::filesystem::remove(dir / "control.ini");
    write_ini("[Screen Saver.Olvenar Dad4]\nSpeed=300\n");
    LoadSettings();
    EXPECT_EQ(SaverSettings.Speed, 300);
    EXPECT_EQ(GetProfileReadFailureText(text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

// A write that fails says so, and why in words for a message box, naming the file (by its
// name alone where its path does not fit); the next that works clears it.
TEST_F(Settings, AFailedWriteIsReportedWithItsReason) {
    const std::string file = (dir / "control.ini").string();
    char reason[128] = "x";
    EXPECT_EQ(GetProfileWriteFailureText(reason, sizeof reason), 0);
    write_ini("[Screen Saver.Olvenar Dad4]\nSpeed=250\n");
    // This replaces the whole mode, leaving the file readable but not writable, so the failure is
    // one of writing and not of reading.
    std::filesystem::permissions(dir / "control.ini", std::filesystem::perms::owner_read);
    EXPECT_FALSE(WriteIntSetting(SaverSection, "Speed", 100));
    EXPECT_GT(GetProfileWriteFailureText(reason, sizeof reason), 0);
    EXPECT_EQ(std::string(reason), "Die Datei " + file + " ist schreibgesch\xFCtzt.");
    const std::string by_name = "Die Datei control.ini ist schreibgesch\xFCtzt.";
    char narrow[64];
    ASSERT_LT(by_name.size(), sizeof narrow);
    // The full sentence is by_name with the 11 characters of "control.ini" replaced by the path.
    // Under /tmp the path has 40 characters, giving 40 + 43 - 11 = 72, too long for 64, while the
    // 43 of by_name fit.
    ASSERT_GE(file.size() + by_name.size() - 11, sizeof narrow) << "the path must not fit";
    EXPECT_EQ(GetProfileWriteFailureText(narrow, sizeof narrow), static_cast<int>(by_name.size()));
    EXPECT_EQ(std::string(narrow), by_name);
    char cut[9];
    // Where even the short sentence does not fit, it is cut to the buffer: eight characters and
    // the terminating zero. The result counts what was stored, not the full length.
    EXPECT_EQ(GetProfileWriteFailureText(cut, sizeof cut), 8);
    EXPECT_STREQ(cut, "Die Date");

    // The file is still read-only here, so the different sentence below shows that the reason
    // comes from this forced failure and not from the earlier one.
    platform->kernel.failing.set(static_cast<std::size_t>(plat::Failable::WritePrivateProfileString));
    EXPECT_FALSE(WritePrivateProfileString(SaverSection, "Speed", "1", IniFileName));
    GetProfileWriteFailureText(reason, sizeof reason);
    EXPECT_EQ(std::string(reason), "Die Datei " + file + " kann nicht geschrieben werden.");
    // The forced failure has to be lifted as well as the file mode, or the last write could not
    // succeed.
    platform->kernel.failing.reset();

    std::filesystem::permissions(dir / "control.ini", std::filesystem::perms::owner_all);
    EXPECT_TRUE(WriteIntSetting(SaverSection, "Speed", 100));
    EXPECT_EQ(GetProfileWriteFailureText(reason, sizeof reason), 0);
    EXPECT_STREQ(reason, "");
    // The file came with plain LF ends and keeps them.
    EXPECT_EQ(ini(), "[Screen Saver.Olvenar Dad4]\nSpeed=100\n");
}

}  // namespace
