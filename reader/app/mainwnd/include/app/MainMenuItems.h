// Items of the main window's popup menus made from a menu body's templates.
#pragma once

class CBkMenuBody;

// Appends an item made from the body's first template; its index, -1 without a template.
int AppendMenuItem(CBkMenuBody* body, int id);
