// Settings brought over from the Windows version: regedit exports of both
// kinds, written here, into a store of their own.

#include <gtest/gtest.h>

#include <string>

#include "common/AppError.h"
#include "common/Sjis.h"
#include "config/RegImport.h"
#include "support/RecordingMessageService.h"
#include "support/StorePeek.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

// A version 5 export: UTF-16LE with its byte-order mark, CR LF.
std::string Unicode(const std::string& utf8) {
  // A CR goes before every LF, so the tests write bare newlines only; text that already held
  // "\r\n" would come out with two CRs on that line.
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // The byte-order mark is added after the conversion, so it stays ahead of the converted text and
  // is not converted itself.
  return "\xFF\xFE" + ConvertText(crlf, "UTF-16LE", "UTF-8");
}

// A REGEDIT4 export: CP932, CR LF.
std::string Ansi(const std::string& utf8) {
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // FromUtf8 is the same conversion that the second test uses to compare the stored
  // Sound_FileName.
  return FromUtf8(crlf);
}

// Members are built in declaration order: dir first, then the RegOpe on a file inside it, then the
// ConfigStore that uses reg and messages. Moving dir below them would hand them paths inside a
// folder not made yet.
struct ImportFixture {
  test::TempDir dir;
  RecordingMessageService messages;
  // RegOpe makes no file until a key is first opened, which lets the tests below check that a
  // refused import leaves no registry.sqlite3 behind.
  RegOpe reg{dir.File("registry.sqlite3")};
  // The data folder is dir, so LW10.CSV, when it is made, appears beside the registry file.
  ConfigStore store{reg, messages, dir.path(), ""};

  // Every test imports through this one store, so what Import_Reg writes is what Settei_Load later
  // reads.
  ImportResult Import(const std::string& bytes) { return Import_Reg(bytes, store); }
  // A fresh Peek on each call reads the file itself, so it shows only what reached the file, not
  // what the ConfigStore holds in memory.
  std::string Values(const std::string& key) {
    test::Peek peek(dir.File("registry.sqlite3"));
    return peek.Values(key);
  }
};

const char* const kWindowsExport = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\MRV\LW10]

[HKEY_LOCAL_MACHINE\SOFTWARE\MRV\LW10\EXECUTE]
"Sound_FileName"="c:\\windows\\media\\The Microsoft Sound.wav"
"Setuzoku_Kansi"=dword:00000000
"Connect_Time"=dword:0000000f
"Disconnect_Time"=dword:0000001e
"10Yen_Time"=dword:00000003
"Simebi"=dword:00000005
"Sound"=dword:00000001
"Tel_Free"=dword:00000005
"tel_time"=dword:00000000
"Total_Disp"=dword:00000001
"II_Plan"=dword:000004b0
"Total_Time"=dword:00000e10
"Total_Dosuu"=dword:0000000c
"Exe_Version"="1.4"
"Memo"="メモ"

[HKEY_LOCAL_MACHINE\SOFTWARE\MRV\LW10\WINDOW_CONFIG]
"Main_Form_X"=dword:00000064
"Main_Form_Y"=dword:000000c8
"Settei_Form_X"=dword:0000012c
"Settei_Form_Y"=dword:00000190
"Disp_Form_X"=dword:000001f4
"Disp_Form_Y"=dword:00000258
"Edit_Form_X"=dword:000002bc
"Edit_Form_Y"=dword:00000320

[HKEY_LOCAL_MACHINE\SOFTWARE\Other\App]
"Connect_Time"=dword:00000001
)";

TEST(RegImport, UnicodeExportIntoAnEmptyStore) {
  ImportFixture f;
  const ImportResult r = f.Import(Unicode(kWindowsExport));
  // stored lists the values in file order, with names spelled as the program spells them.
  // "tel_time" comes out as Tel_Time, and Tel_Free's dword 5 comes out as 1. The sound path names
  // a file that is missing here, so it is stored empty with a note.
  EXPECT_EQ(r.stored, (std::vector<std::string>{
                          "EXECUTE\\Sound_FileName = \"\"（「c:\\windows\\media\\The Microsoft "
                          "Sound.wav」はここにないファイルなので空にしました）",
                          "EXECUTE\\Setuzoku_Kansi = 0",
                          "EXECUTE\\Connect_Time = 15",
                          "EXECUTE\\Disconnect_Time = 30",
                          "EXECUTE\\10Yen_Time = 3",
                          "EXECUTE\\Simebi = 5",
                          "EXECUTE\\Sound = 1",
                          "EXECUTE\\Tel_Free = 1",  // a boolean as the program writes it
                          "EXECUTE\\Tel_Time = 0",
                          "EXECUTE\\Total_Disp = 1",
                          "EXECUTE\\II_Plan = 1200",
                          "EXECUTE\\Total_Time = 3600",
                          "EXECUTE\\Total_Dosuu = 12",
                          "EXECUTE\\Exe_Version = \"1.4\"",
                          "WINDOW_CONFIG\\Main_Form_X = 100",
                          "WINDOW_CONFIG\\Main_Form_Y = 200",
                          "WINDOW_CONFIG\\Settei_Form_X = 300",
                          "WINDOW_CONFIG\\Settei_Form_Y = 400",
                          "WINDOW_CONFIG\\Disp_Form_X = 500",
                          "WINDOW_CONFIG\\Disp_Form_Y = 600",
                          "WINDOW_CONFIG\\Edit_Form_X = 700",
                          "WINDOW_CONFIG\\Edit_Form_Y = 800",
                      }));
  // Neither skip stops the import: one is a name the program doesn't know under its own key, and
  // the other is any value under a key that isn't the program's.
  EXPECT_EQ(r.skipped,
            (std::vector<std::string>{
                "20 行目 [HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\EXECUTE] \"Memo\": Lineward "
                "の値ではありません。",
                "33 行目 [HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\App] \"Connect_Time\": Lineward "
                "のキーではありません。",
            }));
  // A first start's defaults, the file's values over them; no key of the
  // other program.
  EXPECT_EQ(f.Values("EXECUTE"),
            "Sound_FileName=1: Setuzoku_Kansi=4:0 Connect_Time=4:15 Disconnect_Time=4:30 "
            "10Yen_Time=4:3 Simebi=4:5 Sound=4:1 Tel_Free=4:1 Tel_Time=4:0 Total_Disp=4:1 "
            "II_Plan=4:1200 Total_Time=4:3600 Total_Dosuu=4:12 Exe_Version=1:312E34");
  // Each window position is a kind 4 value: hex 64 through 320 read as 100 through 800.
  EXPECT_EQ(f.Values("WINDOW_CONFIG"),
            "Main_Form_X=4:100 Main_Form_Y=4:200 Settei_Form_X=4:300 Settei_Form_Y=4:400 "
            "Disp_Form_X=4:500 Disp_Form_Y=4:600 Edit_Form_X=4:700 Edit_Form_Y=4:800");
  // HasKey looks for a key by name; App would exist if the foreign section had been written.
  test::Peek peek(f.dir.File("registry.sqlite3"));
  EXPECT_FALSE(peek.HasKey("App"));
  EXPECT_TRUE(test::Exists(f.dir.File("LW10.CSV")));  // as a first start makes it

  // The loader takes the imported settings as they are.
  ASSERT_TRUE(f.store.Settei_Load());
  // Settei_Load reads what the import wrote: 15 from dword 0000000f, and Tel_Free true from the
  // stored 1.
  EXPECT_EQ(f.store.settei().Connect_Time, 15);
  EXPECT_TRUE(f.store.settei().Tel_Free);
  EXPECT_EQ(f.store.windows().Edit_Form_X, 700);
  // An empty message list means the loader found nothing to complain of in the imported values.
  EXPECT_TRUE(f.messages.messages().empty());
}

TEST(RegImport, AnsiExportOverAStoreThatHasSettings) {
  ImportFixture f;
  // The store is made and repaired first, then Simebi is saved as 3. The file has no Simebi, so
  // that value must survive the import.
  ASSERT_EQ(f.store.Choose_Reg_Base(), 1);
  f.store.Registry_Repair();
  f.store.settei().Simebi = 3;
  f.store.Settei_Save();
  // This sound file exists and has a Japanese name, so its path is kept rather than emptied and
  // must survive the round trip through CP932.
  const std::string sound = f.dir.File("アラーム.wav");
  test::WriteFile(sound, "RIFF");
  const std::string file =
      "REGEDIT4\n\n"
      "; a comment\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\MRV\\LW10\\EXECUTE]\n"
      "\"Sound_FileName\"=\"" +
      sound +
      "\"\n"
      "\"Connect_Time\"=dword:00000005\n"
      "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,\\\n"
      "  11,12\n"
      "\"Connect_Time\"=dword:00000007\n"
      "\"Sound\"=-\n"
      "stray text\n"
      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\OLD]\n";
  const ImportResult r = f.Import(Ansi(file));
  EXPECT_EQ(r.stored, (std::vector<std::string>{
                          "EXECUTE\\Sound_FileName = \"" + sound + "\"",
                          "EXECUTE\\Connect_Time = 7",
                      }));
  // The comment, the continuation line and the blank line give no entries. Every other line that
  // isn't stored gives one entry, with its reason.
  EXPECT_EQ(r.skipped,
            (std::vector<std::string>{
                "6 行目 Connect_Time: 9 行目の同じ値で置き換えました。",
                "7 行目 [HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\MRV\\LW10\\EXECUTE] "
                "\"Blob\": Lineward の値ではありません。",
                "10 行目 [HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\MRV\\LW10\\EXECUTE] "
                "\"Sound\": 値の削除は取り込みません。",
                "11 行目: 値の行として読めません。",
                "12 行目: キーの削除は取り込みません。",
            }));
  ASSERT_TRUE(f.store.Settei_Load());
  EXPECT_EQ(f.store.settei().Sound_FileName, FromUtf8(sound));  // CP932 bytes as stored
  EXPECT_EQ(f.store.settei().Connect_Time, 7);
  EXPECT_EQ(f.store.settei().Simebi, 3);  // not in the file: kept
}

TEST(RegImport, TheVirtualStoreCopyIsTheProgramsKey) {
  ImportFixture f;
  // Of the two HKEY_CURRENT_USER sections, only the VirtualStore copy of the machine key counts as
  // the program's. Software\MRV\LW10 under the user root itself is skipped.
  const ImportResult r = f.Import(
      Unicode("Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\MRV\\LW10\\"
              "WINDOW_CONFIG]\n"
              "\"Main_Form_X\"=dword:00000010\n"
              "[HKEY_CURRENT_USER\\Software\\MRV\\LW10\\WINDOW_CONFIG]\n"
              "\"Main_Form_Y\"=dword:00000010\n"));
  // dword 00000010 is 16.
  EXPECT_EQ(r.stored, std::vector<std::string>{"WINDOW_CONFIG\\Main_Form_X = 16"});
  ASSERT_EQ(r.skipped.size(), 1u);
  EXPECT_NE(r.skipped[0].find("Lineward のキーではありません。"), std::string::npos);
}

TEST(RegImport, NothingIsWrittenWithoutAValueToTake) {
  ImportFixture f;
  // The only value sits under a foreign key, so there is nothing to take.
  const ImportResult r = f.Import(
      Unicode("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n"
              "\"A\"=\"b\"\n"));
  EXPECT_TRUE(r.stored.empty());
  EXPECT_EQ(r.skipped.size(), 1u);
  // With nothing to store, the store is never opened: no registry file and no LW10.CSV appear.
  EXPECT_FALSE(test::Exists(f.dir.File("registry.sqlite3")));
  EXPECT_FALSE(test::Exists(f.dir.File("LW10.CSV")));
}

TEST(RegImport, RefusesWhatIsNoRegistryExport) {
  // Each input fails before any value is read: an empty file, a log line, an unknown header,
  // UTF-16 whose last character is cut short, and a byte CP932 can't read.
  const std::string cases[] = {
      "",
      "\"1\",\"20240305 21:03:15\"\r\n",  // a log, not an export
      Unicode("REGEDIT5\n"),
      "\xFF\xFEW\x00i\x00n",             // UTF-16 cut in a character
      "REGEDIT4\r\n\"a\"=\"\x81\"\r\n",  // not CP932
  };
  for (const std::string& bytes : cases) {
    // A fresh fixture for each case, so a file left by one case can't be taken for another's.
    ImportFixture f;
    EXPECT_THROW(f.Import(bytes), AppError) << bytes;
    EXPECT_FALSE(test::Exists(f.dir.File("registry.sqlite3")));
  }
}

// A store with a first start's settings, then an export with one sound value
// and one that is not: the whole file is refused, naming the line and why.
TEST(RegImport, OneValueTheSettingsCannotHoldAndNothingIsStored) {
  // why is the whole expected message, including the value in parentheses. The lower-case
  // 10yen_time case shows that names match regardless of case.
  struct Case {
    const char* line;
    const char* why;
  } cases[] = {
      {"\"Connect_Time\"=dword:80000000",
       "接続ディレイタイムは秒を示す数字でなければなりません。（-2147483648）"},
      {"\"Connect_Time\"=dword:0000003c", "接続ディレイタイムは最大５９秒までです。（60）"},
      {"\"Disconnect_Time\"=dword:7fffffff",
       "切断用リードタイムは最大５９秒までです。（2147483647）"},
      {"\"10Yen_Time\"=dword:00000000", "１０円で接続できる時間は最大１０分までです。（0）"},
      {"\"10yen_time\"=dword:0000000b", "１０円で接続できる時間は最大１０分までです。（11）"},
      {"\"Simebi\"=dword:00000009",
       "締め日は 0～5（5 日、10 日、15 日、20 日、25 日、末日）のどれかです。（9）"},
      {"\"Simebi\"=dword:ffffffff",
       "締め日は 0～5（5 日、10 日、15 日、20 日、25 日、末日）のどれかです。（-1）"},
      {"\"II_Plan\"=dword:000005dc",
       "ｉ・アイプランは 0（なし）、1200、3000 のどれかです。（1500）"},
      {"\"Setuzoku_Kansi\"=dword:00000002",
       "接続時間監視は -1（選択なし）、0（する）、1（しない）のどれかです。（2）"},
      {"\"Sound\"=dword:fffffffe",
       "音楽設定は -1（選択なし）、0（する）、1（しない）のどれかです。（-2）"},
      {"\"Total_Time\"=dword:ffffffff", "今期の累計は 0 以上の数です。（-1）"},
      {"\"II_Plan\"=\"1200\"", "数値（dword）のはずが文字列です。"},
      {"\"Exe_Version\"=dword:00000001", "文字列のはずが数値（dword）です。"},
      {"\"Total_Dosuu\"=hex:20,03,00,00", "数値（dword）のはずがhexです。"},
      {"\"Exe_Version\"=\"1.4\u2460\u00e9\"", "Shift-JIS で表せない文字を含みます。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ImportFixture f;
    ASSERT_EQ(f.store.Choose_Reg_Base(), 1);
    f.store.Registry_Repair();
    const std::string before = f.Values("EXECUTE");
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\EXECUTE]";
    const ImportResult r =
        f.Import(Unicode("Windows Registry Editor Version 5.00\n\n" + key +
                         "\n\"Connect_Time\"=dword:0000000f\n" + c.line + "\n\"Memo\"=\"x\"\n"));
    EXPECT_TRUE(r.stored.empty());
    // The name keeps its quotes, since it is everything before '=', and the expected message
    // carries it that way.
    const std::string name = std::string(c.line).substr(0, std::string(c.line).find('='));
    EXPECT_EQ(r.refused, std::vector<std::string>{"5 行目 " + key + " " + name + ": " + c.why});
    EXPECT_EQ(r.skipped.size(), 1u);  // Memo: not the program's, not a reason to refuse
    // A refusal stores nothing, so the values Registry_Repair set up are unchanged.
    EXPECT_EQ(f.Values("EXECUTE"), before);
  }
  // Refused before the store is even made.
  ImportFixture f;
  // On a fresh fixture, a refused value leaves no registry file and no LW10.CSV, so the checks run
  // before the store is created.
  EXPECT_FALSE(f.Import(Ansi("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\EXECUTE]\n"
                             "\"Connect_Time\"=dword:0000000f\n\"Simebi\"=dword:00000009\n"))
                   .refused.empty());
  EXPECT_FALSE(test::Exists(f.dir.File("registry.sqlite3")));
  EXPECT_FALSE(test::Exists(f.dir.File("LW10.CSV")));
}

TEST(RegImport, TakesEveryValueTheDialogCanSave) {
  ImportFixture f;
  // These are edge values the dialog can save, and none may be refused: ffffffff is -1, 3b is 59,
  // 0a is 10, bb8 is 3000, ffff8000 is -32768 and 7fff is 32767.
  const ImportResult r = f.Import(
      Ansi("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\EXECUTE]\n"
           "\"Setuzoku_Kansi\"=dword:ffffffff\n\"Connect_Time\"=dword:0000003b\n"
           "\"Disconnect_Time\"=dword:00000000\n\"10Yen_Time\"=dword:0000000a\n"
           "\"Simebi\"=dword:00000005\n\"Sound\"=dword:00000001\n\"II_Plan\"=dword:00000bb8\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\WINDOW_CONFIG]\n"
           "\"Main_Form_X\"=dword:ffff8000\n\"Main_Form_Y\"=dword:00007fff\n"));
  // The streamed r.refused[0] is evaluated only when the expectation fails, that is, only when
  // refused has an entry.
  EXPECT_TRUE(r.refused.empty()) << r.refused[0];
  ASSERT_TRUE(f.store.Settei_Load());
  const Kyoutuu_Settei& s = f.store.settei();
  // Settei_Load must give each value back as written, the negative ones included.
  EXPECT_EQ((std::vector<std::int32_t>{
                s.Setuzoku_Kansi, s.Connect_Time, s.Disconnect_Time, s.Yen10_Time, s.Simebi,
                s.Sound, s.II_Plan, f.store.windows().Main_Form_X, f.store.windows().Main_Form_Y}),
            (std::vector<std::int32_t>{-1, 59, 0, 10, 5, 1, 3000, -32768, 32767}));
}

// The store refuses one value in the middle: the values before it are taken
// back with it.
TEST(RegImport, AllValuesInOneTransaction) {
  ImportFixture f;
  ASSERT_EQ(f.store.Choose_Reg_Base(), 1);
  f.store.Registry_Repair();
  // before joins both keys' rows, so a write left behind in either key would show.
  const std::string before = f.Values("EXECUTE") + f.Values("WINDOW_CONFIG");
  {
    // Peek lives only in this block, so its connection is gone before the import opens the file.
    test::Peek peek(f.dir.File("registry.sqlite3"));
    // Triggers on both INSERT and UPDATE abort any write of Simebi, whether its row is new or
    // already there.
    for (const char* when : {"INSERT", "UPDATE"}) {
      peek.Exec(std::string("CREATE TRIGGER no_simebi_") + when + " BEFORE " + when +
                " ON reg_value WHEN NEW.name = 'Simebi' BEGIN SELECT RAISE(ABORT, 'no'); END");
    }
  }
  // Main_Form_X and Connect_Time come before Simebi, so they are written before the abort; the
  // import then throws AppError.
  EXPECT_THROW(f.Import(Ansi("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\WINDOW_CONFIG]\n"
                             "\"Main_Form_X\"=dword:00000064\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MRV\\LW10\\EXECUTE]\n"
                             "\"Connect_Time\"=dword:0000000f\n\"Simebi\"=dword:00000002\n"
                             "\"Sound\"=dword:00000001\n")),
               AppError);
  // Both keys match their earlier state, so the writes made before Simebi were undone along with
  // it.
  EXPECT_EQ(f.Values("EXECUTE") + f.Values("WINDOW_CONFIG"), before);
}

}  // namespace
}  // namespace lw
