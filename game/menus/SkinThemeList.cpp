// The list of skin theme names, made on first use.
#include "game/menus/SkinThemeList.h"

CSkinThemeList::CSkinThemeList() : CObjectArrayTemplate("Skin Themes", "Resources") {}

CSkinThemeList& GetSkinThemeList() {
    static CSkinThemeList list;
    return list;
}
