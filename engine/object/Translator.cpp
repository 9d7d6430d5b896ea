// The process-wide list of translators.
#include "engine/object/Translator.h"

namespace {
// Constant-initialised, so translators made while globals are initialised find it ready.
CTranslator *s_TranslatorListHead = nullptr;
} // namespace

CTranslator::CTranslator() : m_Next(s_TranslatorListHead) {
    s_TranslatorListHead = this;
}

CTranslator *GetTranslatorList() {
    return s_TranslatorListHead;
}
