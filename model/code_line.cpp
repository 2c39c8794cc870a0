/*
 * Reads and writes single lines of a code file through the member pointers of a CodeFile, so the
 * same code serves both files.
 */
#include "model/code_line.h"

#include "core/records.h"
#include "model/write_turn.h"

int16_t NewCodeLine(const Inventory& inv, const CodeFile& file) {
  return static_cast<int16_t>(inv.*file.count + 1);
}

CodeRecord ReadCodeLine(const Inventory& inv, const CodeFile& file, int16_t line) {
  return file.read(inv.files.*file.file, line);
}

CodeLineResult WriteCodeLine(Inventory& inv, const CodeFile& file, int16_t line, const CodeRecord& record,
                             const std::optional<CodeRecord>& shown) {
  // The count and the line are the file's as they are in the turn.
  WriteTurn turn(inv);
  int16_t& count = inv.*file.count;
  bool adds = line == count + 1;
  if (!adds && (line < 1 || line > count)) return CodeLineResult::NotInList;
  // Compared inside the turn, before anything is changed.
  if (shown && ReadCodeLine(inv, file, line) != *shown) return CodeLineResult::ChangedElsewhere;
  CodeRecord r{FieldText(record.code, file.codeWidth), FieldText(record.description, CodeDescriptionWidth)};
  if (adds) ++count;
  file.write(inv.files.*file.file, line, r);
  return adds ? CodeLineResult::Added : CodeLineResult::Changed;
}
