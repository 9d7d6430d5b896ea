// The level editor's small services that other parts of the editor reach as free functions: brick names kept
// unique when a group of bricks is pasted, the order in which the tool palette lists brick styles, the starfish
// reset of the "Edit" menu and the order of the automatic depth sort.
#pragma once

#include "engine/object/JString.h"

class CBrickBase;
class CObject;
class CSelectedObjects;

// How many bricks of the group are called the name (without regard to case); with strip, both names lose the
// characters that may not stand in a file name first.
int CountBricksNamedInGroup(const CSelectedObjects& group, const CJString& name, bool strip);
// Renames every brick of the group called the old name (without regard to case); answers how many.
int RenameBricksInGroup(CSelectedObjects& group, const CJString& oldName, const CJString& newName);
// A name that no brick of the group and no brick on the playfield has: a trailing number counts on from itself,
// a name without one gets a blank and 2 (or the first free number up to 9998; beyond that the name without it).
CJString MakeUniqueBrickName(const CSelectedObjects& group, const CJString& name);

// The palette's order of two style-sheet indices: "Common" styles first, then by brick class name without regard
// to case, then by index. Negative, zero or positive as a comparison.
int CompareStyleSheetsForPalette(int a, int b);

// Makes a starfish plug-in's "Type" "Automatic"; other objects are left alone.
void SetStarfishTypeAutomatic(CObject* object);
// SetStarfishTypeAutomatic on the object and everything in its property tree.
void SetStarfishTypeAutomaticInTree(CObject* root);

// The automatic depth sort's order: larger sums of x and y first (1, -1 or 0 as a comparison).
int CompareBricksForDepthSort(const CBrickBase& a, const CBrickBase& b);
