// Reads arbitrary bytes as an object file of script expressions and actions through a silent stream, then
// evaluates or runs what it read for a few frames, describes it and copies it: scripts come with levels shared
// online, so whatever they hold must read, run and describe without a crash and in bounded memory.
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "game/script/ActionMultipleActions.h"
#include "game/script/ExpressionBinaryOperator.h"
#include "game/script/ExpressionOperators.h"
#include "game/script/ExpressionText.h"

#include <cstddef>
#include <cstdint>

namespace {

// Naming every class links its registration into the program.
CClassInfo* const kScriptClasses[] = {
    CExpressionNumber::SGetClassInfo(),
    CExpressionScriptingText::SGetClassInfo(),
    CExpressionIfLessThan::SGetClassInfo(),
    CExpressionIfLessThanOrEqualTo::SGetClassInfo(),
    CExpressionIfGreaterThan::SGetClassInfo(),
    CExpressionIfGreaterThanOrEqualTo::SGetClassInfo(),
    CExpressionIfEqualTo::SGetClassInfo(),
    CExpressionIfNotEqualTo::SGetClassInfo(),
    CExpressionAdd::SGetClassInfo(),
    CExpressionSubtract::SGetClassInfo(),
    CExpressionMultiply::SGetClassInfo(),
    CExpressionDivide::SGetClassInfo(),
    CExpressionModulo::SGetClassInfo(),
    CExpressionAnd::SGetClassInfo(),
    CExpressionOr::SGetClassInfo(),
    CExpressionNot::SGetClassInfo(),
    CExpressionIfThen::SGetClassInfo(),
    CExpressionIfBetweenInclusive::SGetClassInfo(),
    CExpressionAsRomanNumerals::SGetClassInfo(),
    CExpressionRandomInteger::SGetClassInfo(),
    CExpressionRandomFloat::SGetClassInfo(),
    CExpressionScale::SGetClassInfo(),
    CExpressionCountTextCharacters::SGetClassInfo(),
    CExpressionAsciiValue::SGetClassInfo(),
    CExpressionAppendText::SGetClassInfo(),
    CExpressionPartOfText::SGetClassInfo(),
    CExpressionDisplayableText::SGetClassInfo(),
    CActionSimultaneousActions::SGetClassInfo(),
    CActionRandomAction::SGetClassInfo(),
    CActionSequence::SGetClassInfo(),
    CActionShuffledSequence::SGetClassInfo(),
};

void Run(CObject* object) {
    for (int frame = 0; frame < 4; ++frame) {
        if (object->IsKindOf(CExpression::SGetClassInfo())) {
            CExpressionContext context(object);
            CVariant value;
            static_cast<CExpression*>(object)->Evaluate(&context, &value);
            (void)value.GetInt();
            (void)value.GetFloat();
            (void)value.GetBool();
            CVariant other;
            other.SetInt(frame - 1);
            (void)value.Compare(other, false);
            for (char op : {'-', '*', '/', '%'}) {
                CVariant combined = value;
                combined.Combine(other, op);
            }
        } else if (object->IsKindOf(CAction::SGetClassInfo())) {
            CActionContext context{object, false};
            static_cast<CAction*>(object)->Execute(&context);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kScriptClasses;
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<uint8_t*>(data), size, false), FILE_READ, true);
    stream.SetSilent(true);
    CObject* object = ReadObjectFromStream(stream);
    if (object == nullptr)
        return 0;
    Run(object);
    CJString text;
    object->Describe(text, nullptr);
    if (CObject* copy = object->Duplicate()) {
        Run(copy);
        delete copy;
    }
    delete object;
    return 0;
}
