// Tests of self-nulling pointers: registration with the target's register, nulling when the target dies, and
// unregistering when a pointer is re-targeted or dies first.
#include "engine/object/PointerToBeNulledArray.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/PObjectProperty.h"

#include <gtest/gtest.h>

#include <memory>

// Gives the tests a concrete CObject class of their own; it has no members, so any register found
// on an instance was made by the pointers that target it.
class CNullingTestTarget : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
};

IMPLEMENT_CLASS_INFO(CNullingTestTarget, nullptr, 1.0f, false, nullptr);

namespace {

using CTargetPointer = CSmartPointerToBeNulledTemplate<CNullingTestTarget>;

// Answers 0 both when the target has no register and when its register is empty, so a test that
// must tell these apart checks FindPointerToBeNulledArray on its own.
size_t RegisteredCount(const CObject* target) {
    const CBasePointerToBeNulledArray* pointers = FindPointerToBeNulledArray(target);
    return pointers != nullptr ? pointers->GetPointerCount() : 0;
}

// The register is reached as a dynamic property named "PointerToBeNulledArray". It is hidden from
// the editor and written to neither text nor binary files.
TEST(PointerToBeNulledTest, TheRegisterIsAHiddenUnsavedDynamicProperty) {
    CPObjectProperty* property = GetPointerToBeNulledProperty();
    EXPECT_STREQ(property->GetName().GetText(), "PointerToBeNulledArray");
    EXPECT_FALSE(property->IsVisibleInEditor());
    EXPECT_FALSE(property->IsSavedInText());
    EXPECT_FALSE(property->IsSavedInBinary());
    // The property is registered on the root CObject class, so every class finds the same property
    // object by name.
    EXPECT_EQ(CObject::SGetClassInfo()->GetDynamicPropertyRegistry()->FindByName("PointerToBeNulledArray"), property);
    // Classes registered before or after it inherit it.
    EXPECT_EQ(CNullingTestTarget::SGetClassInfo()->GetDynamicPropertyRegistry()->FindByName("PointerToBeNulledArray"),
              property);
    // The concrete register class can be found by name in the class list, while its base class
    // stays abstract and cannot be made from a file.
    EXPECT_EQ(GetClassInfoList()->FindClass("CPointerToBeNulledArray"), CPointerToBeNulledArray::SGetClassInfo());
    EXPECT_TRUE(CBasePointerToBeNulledArray::SGetClassInfo()->IsAbstract());
}

// The register is made only when some pointer first targets an object, so a fresh object holds no
// dynamic values at all.
TEST(PointerToBeNulledTest, AnObjectNeverPointedAtHasNoRegister) {
    CNullingTestTarget target;
    EXPECT_EQ(FindPointerToBeNulledArray(&target), nullptr);
    EXPECT_EQ(target.GetDynamicValueCount(), 0u);
    CTargetPointer pointer;
    // Setting a pointer to null registers nothing and leaves it reading null.
    pointer.Set(nullptr);
    EXPECT_EQ(pointer.Get(), nullptr);
}

// Both the constructor and the assignment from a raw pointer register with the target, which gives
// two entries. Deleting the target nulls both pointers through the register.
TEST(PointerToBeNulledTest, PointersBecomeNullWhenTheTargetDies) {
    auto* target = new CNullingTestTarget();
    CTargetPointer first(target);
    CTargetPointer second;
    second = target;
    EXPECT_EQ(RegisteredCount(target), 2u);
    EXPECT_EQ(first.Get(), target);
    delete target;
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(second.Get(), nullptr);
}

// Re-targeting "moved" from a to b leaves a with one entry ("stays") and gives b one entry.
TEST(PointerToBeNulledTest, RetargetingMovesTheRegistration) {
    auto a = std::make_unique<CNullingTestTarget>();
    auto b = std::make_unique<CNullingTestTarget>();
    CTargetPointer moved(a.get());
    CTargetPointer stays(a.get());
    moved.Set(b.get());
    EXPECT_EQ(RegisteredCount(a.get()), 1u);
    EXPECT_EQ(RegisteredCount(b.get()), 1u);
    // Setting the same target again must not register twice, so b's count stays at 1.
    moved.Set(b.get());
    EXPECT_EQ(RegisteredCount(b.get()), 1u);
    // Destroying a nulls only the pointer still registered with it and leaves the pointer now
    // aimed at b untouched.
    a.reset();
    EXPECT_EQ(stays.Get(), nullptr);
    EXPECT_EQ(moved.Get(), b.get());
}

// Copy construction registers the copy as well, which gives two entries. When both pointers go out
// of scope, each removes its own entry.
TEST(PointerToBeNulledTest, APointerThatDiesFirstUnregisters) {
    auto target = std::make_unique<CNullingTestTarget>();
    {
        auto pointer = std::make_unique<CTargetPointer>(target.get());
        CTargetPointer copy(*pointer);
        EXPECT_EQ(RegisteredCount(target.get()), 2u);
    }
    EXPECT_EQ(RegisteredCount(target.get()), 0u);
    // The register outlives its pointers; destroying the target now touches nothing freed.
    EXPECT_NE(FindPointerToBeNulledArray(target.get()), nullptr);
    target.reset();
}

// Adding a, b and a gives three entries. Each Remove takes out one matching entry: the count falls
// to 2, then to 1, which leaves b. The last Remove finds no a and changes nothing.
TEST(PointerToBeNulledTest, RemoveTakesTheFirstRegistrationOnly) {
    CTargetPointer a;
    CTargetPointer b;
    CPointerToBeNulledArray pointers;
    pointers.Add(&a);
    pointers.Add(&b);
    pointers.Add(&a);
    pointers.Remove(&a);
    EXPECT_EQ(pointers.GetPointerCount(), 2u);
    pointers.Remove(&a);
    pointers.Remove(&a);
    EXPECT_EQ(pointers.GetPointerCount(), 1u);
}

TEST(PointerToBeNulledTest, PointedAtObjectsWriteNoRegister) {
    CNullingTestTarget target;
    CTargetPointer pointer(&target);
    size_t size = 0;
    // The block is copied into a string before it is freed, so the checks below read no freed
    // memory.
    uint8_t* block = target.SaveToMemory(size);
    const std::string text(reinterpret_cast<const char*>(block), size);
    FreeMemoryBlock(block);
    EXPECT_EQ(text.find("PointerToBeNulledArray"), std::string::npos) << text;
    // The register is no part of the object's description: no empty "Dynamic Properties" block either, so the
    // file re-saves identically after a read.
    EXPECT_EQ(text.find("Dynamic Properties"), std::string::npos) << text;
}

// The source has no pointers aimed at it. Copying it into the target must leave the target's
// register and its one pointer in place, and the register must not count toward equality either.
TEST(PointerToBeNulledTest, CopyingIntoATargetKeepsItsPointers) {
    CNullingTestTarget target;
    CNullingTestTarget source;
    CTargetPointer pointer(&target);
    target.CopyFrom(source);
    EXPECT_EQ(pointer.Get(), &target);
    EXPECT_EQ(RegisteredCount(&target), 1u);
    EXPECT_TRUE(target.IsEqual(source));
}

} // namespace
