#include "ui/program.h"

Program::Program(Console& console, Printer& printer_, Platform& platform_, std::string dir, Storage& storage)
    : Inventory(std::move(dir), storage), con(console), printer(printer_), platform(platform_) {
  con.SetBeforeKeyWait([&out = printer_] { out.Flush(); });
}

Program::~Program() { con.SetBeforeKeyWait(nullptr); }
