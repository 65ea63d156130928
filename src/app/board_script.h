#pragma once

// Registers the play scene and the board's script commands and dump fields ("play N", "tap C R",
// "cells", ...). Called once from app::RegisterGame().
void RegisterBoard();
