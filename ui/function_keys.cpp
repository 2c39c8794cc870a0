/*
 * Paints fixed screen pieces and turns one key press into a yes or no, keeping no state of its own
 * between calls.
 */
#include "ui/function_keys.h"

#include <cstdint>
#include <string>

#include "ui/palette.h"

void DrawFunctionKeyBoxes(Console& con) {
  for (int r = 1; r <= 5; ++r) {
    for (int c = 0; c <= 6; c += 6) {
      // Odd numbers fall in the left column and even ones in the right: r=2, c=6 gives 2*2-1+1 =
      // 4.
      int n = 2 * r - 1 + c / 6;
      Paint(con, Palette::KeyLabel);
      con.At(3 * r + 1, 36 + c).Text("F");
      // One digit fits between the frame sides, so 10 is drawn as 0.
      con.Text(std::string(1, static_cast<char>('0' + n % 10))).LineEnd();
      Paint(con, Palette::KeyFrame);
      auto frame = [&](int row, int column, uint8_t ch) {
        con.At(row, column).Text(std::string(1, static_cast<char>(ch))).LineEnd();
      };
      frame(3 * r, 35 + c, 201);
      frame(3 * r, 36 + c, 205);
      frame(3 * r, 37 + c, 205);
      frame(3 * r, 38 + c, 187);
      frame(3 * r + 1, 35 + c, 186);
      frame(3 * r + 1, 38 + c, 186);
      frame(3 * r + 2, 35 + c, 200);
      frame(3 * r + 2, 36 + c, 205);
      frame(3 * r + 2, 37 + c, 205);
      frame(3 * r + 2, 38 + c, 188);
    }
  }
}

void KeyNotActivePrompt(Console& con) {
  con.At(20, 1).PromptInput("Key Not Active     <ENTER> TO Continue");
  // Forty spaces cover the 38-character prompt from column 1.
  con.At(20, 1).Spaces(40).LineEnd();
}

void KeyNotActive(Console& con) {
  con.Cls();
  KeyNotActivePrompt(con);
}

bool ConfirmUnsavedChanges(Program& p) {
  Console& con = p.con;
  con.Cls();
  con.At(10, 5).Text("Flags indicate data may have been changed without update.").LineEnd();
  con.At(12, 5).Text("Press <SPACE BAR> to make update").LineEnd();
  con.At(14, 5).Text("Press any key to continue   (NO UPDATE)").LineEnd();
  // Any key but a plain space, Escape included, counts as no update.
  return con.WaitKey() == " ";
}
