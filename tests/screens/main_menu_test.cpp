/*
 * Drives the main menu with typed keys and checks the screen it leaves: captions, boxes and
 * colours, the message for a key without action, leaving the menu, and the backup command. Run()
 * opens the menu and feeds it the keys, and the checks then read the screen, the recorded commands
 * or the result. The last test calls the question about unsaved changes directly, without the
 * menu.
 */
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include "support/harness.h"
#include "ui/function_keys.h"

namespace {

class MainMenuTest : public ScreenTest {
 protected:
  void SetUp() override { Start(); }
};

TEST_F(MainMenuTest, CaptionsAndBoxes) {
  Run(ScreenId::MainMenu, "");
  struct Case {
    int row, column;
    std::string text;
  };
  // The frames are double-line characters of code page 437. The box labels are split into several
  // literals because a hex escape takes in every hex digit after it: "\xBAF1" in one piece would
  // be read as a single, oversized character.
  const Case cases[] = {
      {4, 12, "Stock Inquiry,  Update"},
      {4, 47, "New Stock Number"},
      {7, 19, "Stock Movement"},
      {7, 47, "End of Month Reports"},
      {10, 22, "Data Backup"},
      {10, 47, "Print Invoice Summary"},
      {13, 22, "Delete Stock "},
      {13, 47, "SORT STOCK NUMBERS"},
      {16, 18, " Data Codes"},
      {17, 8, "Store, Group, Manufactur"},
      {16, 47, "EXIT"},
      {3, 35, "\xC9\xCD\xCD\xBB  \xC9\xCD\xCD\xBB"},
      {4, 35,
       "\xBA"
       "F1\xBA  \xBA"
       "F2\xBA"},
      {5, 35, "\xC8\xCD\xCD\xBC  \xC8\xCD\xCD\xBC"},
      {16, 35,
       "\xBA"
       "F9\xBA  \xBA"
       "F0\xBA"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.row, c.column, static_cast<int>(c.text.size())), c.text) << c.row;
  // The caption starts at column 22 and its 13 characters reach column 34, so the # falls on
  // column 35, where the box is drawn over it.
  EXPECT_EQ(Text(13, 35, 1), "\xBA") << "the # of Delete Stock # is under the frame";
  EXPECT_EQ(Text(17, 35, 1), "\xC8") << "the F9 box covers its second caption line";
  EXPECT_EQ(Attr(4, 36), 0x0A) << "labels 10 on 8";
  EXPECT_EQ(Attr(3, 35), 0x01) << "frames 1 on 8";
  EXPECT_EQ(Attr(4, 12), 0x1F) << "captions 15 on 1";
  EXPECT_EQ(Attr(1, 1), 0x1F);
  EXPECT_EQ(con.Attribute(), 0x1F) << "waits in 15 on 1";
}

TEST_F(MainMenuTest, KeyWithoutActionShowsKeyNotActive) {
  Run(ScreenId::MainMenu, "{ENTER}");
  EXPECT_EQ(Row(20), FieldText("Key Not Active     Press Any Key To Continue", 80));
  EXPECT_EQ(Text(4, 12, 5), "     ") << "the screen was cleared";
}

TEST_F(MainMenuTest, AnyKeyAfterKeyNotActiveRedrawsTheMenu) {
  Run(ScreenId::MainMenu, "{ENTER}q");
  EXPECT_EQ(Row(20), std::string(80, ' '));
  EXPECT_EQ(Text(4, 12, 22), "Stock Inquiry,  Update") << "any key brings the menu back";
}

TEST_F(MainMenuTest, F10AndDExit) {
  EXPECT_TRUE(Run(ScreenId::MainMenu, "{F10}"));
  // The letter D has character code 68, the same number as the PC scan code of F10.
  EXPECT_TRUE(Run(ScreenId::MainMenu, "D"));
}

TEST_F(MainMenuTest, F5RunsBackWithTheTerminalHandedOver) {
  Run(ScreenId::MainMenu, "{F5}");
  // The whole list is compared, so a second command or an added argument would fail too.
  ASSERT_EQ(platform.commands, std::vector<std::string>{"BACK"});
  EXPECT_EQ(terminal.suspends, 1);
  EXPECT_EQ(terminal.resumes, 1);
  EXPECT_EQ(Text(4, 12, 22), "Stock Inquiry,  Update") << "menu drawn afresh";
}

TEST_F(MainMenuTest, F5SaysWhenBackWasNotFoundAndWhere) {
  // 127 is the status a shell gives for a command it cannot find.
  platform.commandStatus = 127;
  Run(ScreenId::MainMenu, "{F5}");
  EXPECT_EQ(Text(8, 5, 51), "Data Backup: the backup command BACK was not found.") << Screen();
  EXPECT_EQ(Text(10, 5, 46), "It was looked for in these directories (PATH):");
  EXPECT_EQ(Text(11, 7, 28), "/usr/local/bin:/usr/bin:/bin");
  EXPECT_EQ(Text(22, 5, 25), "Press Any Key To Continue");
  Run(ScreenId::MainMenu, "{F5}x");
  EXPECT_EQ(Text(4, 12, 22), "Stock Inquiry,  Update") << "a key brings the menu back";
}

TEST_F(MainMenuTest, UnsavedChangesPromptSavesOnlyOnTheSpaceBar) {
  struct Case {
    std::string key;
    bool save;
  };
  for (const Case& c : {Case{" ", true}, {"{ENTER}", false}, {"x", false}, {"{F9}", false}}) {
    terminal.Type(c.key);
    // Only the space bar answers yes; even ENTER and F9 continue without saving. The prompt is
    // still on the screen after the answer, which lets the texts be checked afterwards.
    EXPECT_EQ(ConfirmUnsavedChanges(p()), c.save) << c.key;
    EXPECT_EQ(Text(10, 5, 57), "Flags indicate data may have been changed without update.");
    EXPECT_EQ(Text(12, 5, 32), "Press <SPACE BAR> to make update");
    EXPECT_EQ(Text(14, 5, 39), "Press any key to continue   (NO UPDATE)");
  }
}

}  // namespace
