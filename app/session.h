// One run of the screens: the program, and each area's own state. An area's state lives
// as long as the run (the movement form keeps its values from visit to visit, a stopped
// count merge goes on at the next F2) and is handed to that area's screens; no other area
// sees it.
#pragma once

#include "eom/eom_state.h"
#include "movement/movement_form.h"
#include "st/stock_screen_state.h"
#include "ui/program.h"

struct Session {
  explicit Session(Program& program) : p(program) {}
  Program& p;
  MovementForm movement;
  EomState eom;
  StockScreenState stock;
};
