// One operation's hold on the data files when several copies share them: the write lock,
// taken before the operation reads what it will change, and the tables read again first
// when another copy has committed since. Every operation of model/ that writes starts
// with one, so that what it compares and what it adds to are the files as they are now.
// Without shared locks (a test, a tool, the only copy) it costs nothing.
//
// Waiting for another copy's turn is shown by the screen through Journal::WaitWith; a
// user who gives up makes the constructor throw GaveUpWaiting, before anything is read.
#pragma once

#include "model/inventory.h"

class WriteTurn {
 public:
  explicit WriteTurn(Inventory& inv) : journal_(inv.journal) { journal_.BeginTurn(); }
  ~WriteTurn() { journal_.EndTurn(); }
  WriteTurn(const WriteTurn&) = delete;
  WriteTurn& operator=(const WriteTurn&) = delete;

 private:
  Journal& journal_;
};

// Between operations: the tables as the files now are, when another copy committed.
inline void CatchUp(Inventory& inv) { inv.journal.CatchUp(); }
