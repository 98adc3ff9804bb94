// The box that tells the user Java could not be started.
#pragma once

// Shows the box and returns when the user has closed it.
void showFailureBox();
