// Where the online catalog of round sets would open, a page that says it is not available yet.
#pragma once

// The page replaces the main menu when there is one (closing it brings the menu back), else it opens over the
// game.
void ShowCatalogNotAvailable();
