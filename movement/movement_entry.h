// The stock movement form: its message area and the entry of each value. Every step
// asks in the message area (rows 19 to 24) and shows its value on the form.
#pragma once

#include "movement/movement_form.h"
#include "ui/program.h"

// Rows 19 to 24 blank in the colour of typed values (Palette::FormValue); the colour
// stays, so every value a step shows on the form is shown in it.
void ClearMessageArea(Program& p);
// The message area's resting state once a step is done: "MAKE FUNCTION KEY CHOICE".
void AskForFunctionKey(Program& p);

enum class StockNumberChoice { Found, Menu };
// Asks until a stock number is found (then the quantity, once), or until the user
// answers M after an unknown one (the caller then closes out and leaves).
StockNumberChoice EnterStockNumber(Program& p, MovementForm& m);
void EnterQuantity(Program& p, MovementForm& m);
void EnterFromLocation(Program& p, MovementForm& m);
void EnterToLocation(Program& p, MovementForm& m);
void EnterInvoiceNumber(Program& p, MovementForm& m);
void EnterInvoiceDate(Program& p, MovementForm& m);

// The values at their places on the form, in the current colour: the quantity (row 10,
// column 21, with a line end), the item (stock number, description, cost), the
// locations and the invoice number.
void ShowQuantity(Program& p, MovementForm& m);
void ShowItem(Program& p, const MovementForm& m);
void ShowLocations(Program& p, const MovementForm& m);
void ShowInvoiceNumber(Program& p, MovementForm& m);
