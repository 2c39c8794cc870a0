#include "core/printer.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

std::string Stream(const TempDir& dir) {
  auto b = ReadFileBytes(dir.File("PRINTER.TXT"));
  return std::string(b.begin(), b.end());
}

TEST(Printer, PrintItemsWithItsOwnColumnAndCrLf) {
  TempDir dir;
  {
    Printer prn(dir.File("PRINTER.TXT"));
    prn.Text("AB").Tab(10).Number(5L).Using("$####.##", 12.5).LineEnd();
    EXPECT_EQ(Stream(dir), "AB        5 $  12.50\r\n") << "flushed at the line end";
    prn.Text(std::string(80, '-')).LineEnd();
    prn.Text("x").Tab(1).Text("y");
    prn.FormFeed();
    prn.UsingString("\\           \\", "JANUARY").Text("|").LineEnd();
  }
  EXPECT_EQ(Stream(dir),
            "AB        5 $  12.50\r\n" + std::string(80, '-') + "\r\n" + "x\r\ny\fJANUARY      |\r\n");
}

TEST(Printer, AppendsToAnExistingStreamAndWrapsPast80) {
  TempDir dir;
  WriteFileBytes(dir.File("PRINTER.TXT"), {'o', 'l', 'd'});
  {
    Printer prn(dir.File("PRINTER.TXT"));
    prn.Text(std::string(81, 'z')).LineEnd();
  }
  EXPECT_EQ(Stream(dir), "old" + std::string(80, 'z') + "\r\nz\r\n");
}

TEST(Printer, AFailureToWriteIsFatal) {
  TempDir dir;
  Printer prn(dir.File("no-such-dir/PRINTER.TXT"));
  prn.Text("x");
  EXPECT_THROW(prn.LineEnd(), FatalError);
}

}  // namespace
