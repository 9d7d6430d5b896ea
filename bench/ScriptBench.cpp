// Cost of a level script: 1,000 expressions evaluated once per frame (conditions and counts of the kinds brick
// plug-ins hold). One iteration is one frame's worth; the goal is well under 1% of the 16,667 us frame.
#include "game/script/ExpressionBinaryOperator.h"
#include "game/script/ExpressionOperators.h"
#include "game/script/ExpressionText.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

template <class Op> Op* Binary(CExpression* a, CExpression* b) {
    auto* node = new Op();
    node->m_pOperandA = a;
    node->m_pOperandB = b;
    return node;
}

// One of four shapes of script expression, varied by i.
CExpression* MakeExpression(int i) {
    const float x = static_cast<float>(i);
    switch (i % 4) {
    case 0: // a condition: (x + 2 * 3) > 50
        return Binary<CExpressionIfGreaterThan>(
            Binary<CExpressionAdd>(new CExpressionNumber(x),
                                   Binary<CExpressionMultiply>(new CExpressionNumber(2), new CExpressionNumber(3))),
            new CExpressionNumber(50));
    case 1: { // a range test with a boolean
        auto* between = new CExpressionIfBetweenInclusive();
        between->m_pValue = new CExpressionNumber(x);
        between->m_pMinimum = new CExpressionNumber(100);
        between->m_pMaximum = new CExpressionNumber(900);
        auto* negation = new CExpressionNot();
        negation->m_pOperand = between;
        return Binary<CExpressionAnd>(negation, new CExpressionNumber(1));
    }
    case 2: { // a rescaled, clamped value
        auto* scale = new CExpressionScale();
        scale->SetDefaults();
        delete scale->m_pInputValue;
        scale->m_pInputValue = Binary<CExpressionSubtract>(new CExpressionNumber(x), new CExpressionNumber(10));
        return scale;
    }
    default: { // a choice between two texts
        auto* choice = new CExpressionIfThen();
        choice->m_pCondition = Binary<CExpressionIfLessThan>(new CExpressionNumber(x), new CExpressionNumber(500));
        choice->m_pIfTrue = new CExpressionScriptingText(CJString("low"));
        choice->m_pIfFalse = new CExpressionScriptingText(CJString("high"));
        return choice;
    }
    }
}

void EvaluateLevelScript(benchmark::State& state) {
    std::vector<std::unique_ptr<CExpression>> script;
    for (int i = 0; i < 1000; ++i)
        script.emplace_back(MakeExpression(i));
    CVariant result;
    for (auto _ : state) {
        for (const auto& expression : script) {
            CExpressionContext context;
            expression->Evaluate(&context, &result);
            benchmark::DoNotOptimize(result.GetInt());
        }
    }
}
BENCHMARK(EvaluateLevelScript)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
