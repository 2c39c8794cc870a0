// The movement form's posting (F9) and the close-out when the form is left: what they
// ask and show around the posting and the close-out of model/.
#pragma once

#include "movement/movement_form.h"
#include "ui/program.h"

// Questions a zero quantity, warns of a store record without a retail price, posts, and
// shows either "Movement Complete" or why nothing was posted.
void PostMovementShown(Program& p, MovementForm& m);

// "Closing Out Movement Routine", then the close-out; a full store file is named and
// nothing is copied.
void CloseOutMovementsShown(Program& p);
