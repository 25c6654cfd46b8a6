#include "common/IniFile.h"

#include "adt/adt_file.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace common;

namespace {

std::vector<std::string> warnings;
void captureLog(adt::LogLevel, const char* text)
{
    warnings.push_back(text);
}

struct Line {
    int kind;
    std::string key, value, raw;
};

std::vector<Line> readAll(const char* text, IniOptions options = IniOptions())
{
    IniFile ini(text, options);
    std::vector<Line> out;
    while (int kind = ini.readNext()) {
        if (kind == IniFile::Section)
            out.push_back({kind, ini.section.c_str(), "", ""});
        else if (kind == IniFile::Key)
            out.push_back({kind, ini.key.c_str(), ini.value.c_str(), std::string(ini.rawValue.view())});
        else {
            out.push_back({kind, "", "", ""});
            break;
        }
    }
    return out;
}

} // namespace

TEST(IniFile, LinesKeysAndComments)
{
    auto lines = readAll("# a comment\r\n[ Server ]\r\na = b = c\nx=\nflag\ncolor = FF8000 # orange\nk=value#x\nk2=value # x\n  \n"
                         "tab = v\t\nlast=no break");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].kind, IniFile::Section);
    EXPECT_EQ(lines[0].key, "Server");
    EXPECT_EQ(lines[1].key, "a");
    EXPECT_EQ(lines[1].value, "b = c");
    EXPECT_EQ(lines[2].key, "x");
    EXPECT_EQ(lines[2].value, "");
    EXPECT_EQ(lines[3].key, "flag");
    EXPECT_EQ(lines[3].value, "");
    EXPECT_EQ(lines[4].value, "FF8000");
    EXPECT_EQ(lines[4].raw, "FF8000 # orange");
    EXPECT_EQ(lines[5].value, "value#x");
    EXPECT_EQ(lines[6].value, "value");
    EXPECT_EQ(lines[7].value, "v\t"); // only blanks are trimmed on the right
    EXPECT_EQ(lines[8].value, "no break");

    IniOptions slash;
    slash.slashComments = true;
    EXPECT_EQ(readAll("path = /usr/lib // system", slash)[0].value, "/usr/lib");
    EXPECT_EQ(readAll("path = /usr/lib // system")[0].value, "/usr/lib // system");
    EXPECT_EQ(readAll("[broken\nk=v")[0].kind, IniFile::BadSection);
    EXPECT_EQ(readAll("[]")[0].kind, IniFile::Section);
}

TEST(IniFile, ParseBindsKnownParameters)
{
    warnings.clear();
    adt::SetLogWriter(captureLog);
    int port = 5000, flag = -1, other = 3;
    unsigned color = 0;
    adt::LongString name, raw;
    const IniParam server[] = {
        {"name", IniParam::String, nullptr, nullptr, &name, "Задает сервер для подключения"},
        {"default_port", IniParam::Integer, &port, nullptr, nullptr, "Порт"},
        {"flag", IniParam::Boolean, &flag, nullptr, nullptr, ""},
        {"other", IniParam::Boolean, &other, nullptr, nullptr, ""},
        {"color", IniParam::Color, nullptr, &color, nullptr, ""},
        {"raw", IniParam::StringWithComment, nullptr, nullptr, &raw, ""},
    };
    IniFile ini("[ Server ]\nNAME=host1\ndefault_port=default\nflag=TRUE\nother=-4\ncolor= #FF8000\nraw=x # y\n"
                "unknown=1\n[nowhere]\nname=zzz\n[server]\ndefault_port=5001x\n[bad\nname=after");
    ini.parse({{"server", server, 6, "Сервер"}});
    adt::SetLogWriter(nullptr);
    EXPECT_EQ(name, "host1");
    EXPECT_EQ(port, 5001);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(other, 3);
    EXPECT_EQ(color, 0xFF800000u);
    EXPECT_EQ(raw, "x # y");
    EXPECT_EQ(warnings, (std::vector<std::string>{"int param unknown not found", "int section nowhere not found",
                                                   "int param name not found"}));
}

TEST(IniFile, ChangeParamValueEditsOneLine)
{
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        const char* result;
    } cases[] = {
        {"[a]\r\nk=1 # old\r\nz=2\r\n", "a", "k", "[a]\r\nk=9\r\nz=2\r\n"},
        {"[a]\r\nx=1\r\n[b]\r\ny=2\r\n", "a", "k", "[a]\r\nx=1\r\nk=9\r\n[b]\r\ny=2\r\n"},
        {"[a]\r\nx=1\r\n", "b", "k", "[a]\r\nx=1\r\n[b]\r\nk=9\r\n"},
        {"top=1\r\n[a]\r\nk=5\r\n", "", "k", "top=1\r\nk=9\r\n[a]\r\nk=5\r\n"},
        {"[A]\r\nk=1\r\n", "a", "k", "[A]\r\nk=1\r\n[a]\r\nk=9\r\n"}, // sections compare exactly
        {"[a]\r\nx=1", "a", "k", "[a]\r\nx=1\r\nk=9\r\n"},            // no final line break
        {"[a]\r\nk=1", "a", "k", "[a]\r\nk=9\r\n"},
        {"[bad\r\nk=1\r\n", "a", "k", "[bad\r\nk=1\r\n"},
        {"", "a", "k", "[a]\r\nk=9\r\n"},
    };
    for (const Case& c : cases) {
        IniFile ini(c.text);
        ini.changeParamValue(c.section, c.key, "9");
        EXPECT_EQ(std::string(ini.content.c_str()), c.result) << c.text;
    }
    IniFile ini("[a]\r\n");
    ini.changeParamValue("a", "", "9");
    EXPECT_EQ(std::string(ini.content.c_str()), "[a]\r\n");
}

TEST(IniFile, LoadsAndSavesFiles)
{
    velt::test::TempHome home;
    std::string path = home.file("velt.ini");
    std::ofstream(path) << "[server]\nname=a\n";
    IniFile ini;
    ini.loadFromFile(path.c_str());
    EXPECT_THROW(ini.loadFromFile(path.c_str()), adt::Exception);
    ini.changeParamValue("server", "name", "b");
    {
        adt::File f(path.c_str(), adt::FILE_WRITE | adt::FILE_CREATE_ALWAYS);
        ini.saveToFile(f);
    }
    IniFile again;
    again.loadFromFile(path.c_str());
    EXPECT_EQ(std::string(again.content.c_str()), "[server]\nname=b\r\n");
    IniFile missing;
    EXPECT_THROW(missing.loadFromFile(home.file("none.ini").c_str()), adt::LastError);
}
