// Checks on what a file from outside holds, run as it is read: a class's check refuses an object whose text has
// been read (a level holding more than the game can play), and a cap on an array refuses a block that declares more
// elements than any real file holds before one of them is made. A refusal is recorded on the stream, naming the file
// and the line, and fails the read as any other fault of the file does.
#pragma once

#include <cstdint>

class CClassInfo;
class CObject;
class CObjectStream;
class CProperty;

// False refuses the object; the check records the reason on the stream (SetFormatErrorHere).
using ObjectReadCheck = bool (*)(CObject& object, CObjectStream& stream);

// Runs the check on every object of the class (or of a class derived from it) once its text has been read.
void AddObjectReadCheck(CClassInfo* classInfo, ObjectReadCheck check);
// The checks that apply to the object, in the order they were added; false at the first refusal.
bool RunObjectReadChecks(CObject& object, CObjectStream& stream);

// A block of the array property that declares more than `most` elements is refused with the text, a format of the
// declared count (%lld) and of the most (%lld). The text must outlive the program's reading.
void AddArrayReadCap(const CProperty* arrayProperty, int64_t most, const char* refusal);
// False, with the refusal recorded on the stream, when the array has a cap and the count is over it.
bool CheckArrayReadCap(const CProperty* arrayProperty, int64_t count, CObjectStream& stream);
