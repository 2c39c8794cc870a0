#include "model/code_line.h"

#include "core/records.h"

int16_t NewCodeLine(const Inventory& inv, const CodeFile& file) {
  return static_cast<int16_t>(inv.*file.count + 1);
}

CodeLineResult WriteCodeLine(Inventory& inv, const CodeFile& file, int16_t line, const CodeRecord& record) {
  int16_t& count = inv.*file.count;
  bool adds = line == count + 1;
  if (!adds && (line < 1 || line > count)) return CodeLineResult::NotInList;
  CodeRecord r{FieldText(record.code, file.codeWidth), FieldText(record.description, CodeDescriptionWidth)};
  if (adds) ++count;
  file.write(inv.files.*file.file, line, r);
  return adds ? CodeLineResult::Added : CodeLineResult::Changed;
}
