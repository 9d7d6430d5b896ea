// Tests of the embedded-object property: the nested class block in object files, defaults, copies, comparisons,
// the binary form and the walks that reach the embedded object.
#include "tests/engine/object/PropertyTestThing.h"

#include <gtest/gtest.h>

namespace {

// Fetches the property named "Shape" from the test thing's class through ThingProperty, so every
// test below works on the same registered property object.
CObjectProperty* Shape() {
    return ThingProperty<CObjectProperty>("Shape");
}

TEST(ObjectProperty, EmbeddedObjectIsANestedBlockAndRoundTrips) {
    CPropertyTestThing thing;
    thing.SetDefaults();
    EXPECT_TRUE(Shape()->IsDefault(&thing));
    thing.m_Shape.m_Count = 9;
    thing.m_Shape.m_Speed = 0.5f;
    EXPECT_FALSE(Shape()->IsDefault(&thing));
    const std::string text = WriteObjectText(thing);
    // The embedded object is written as "Shape=" and its class name, then its own brace block one
    // tab deeper. Every property of the block is written, including Visible=1 at its default, and
    // the block closes just before the owner's closing brace.
    EXPECT_NE(text.find("\tShape=CTestShape\r\n\t{\r\n\t\tCount=9\r\n\t\tSpeed=0.5\r\n\t\tVisible=1\r\n\t}\r\n}\r\n"),
              std::string::npos)
        << text;
    CPropertyTestThing copy;
    ASSERT_TRUE(ReadObjectText(copy, text));
    EXPECT_EQ(copy.m_Shape.m_Count, 9);
    EXPECT_FLOAT_EQ(copy.m_Shape.m_Speed, 0.5f);
    EXPECT_TRUE(copy.IsEqual(thing));
    // Writing the read copy must give the original text byte for byte, so reading loses nothing
    // that writing emits.
    EXPECT_EQ(WriteObjectText(copy), text);
}

TEST(ObjectProperty, LinesAfterTheNestedBlockBelongToTheOwner) {
    CPropertyTestThing thing;
    ASSERT_TRUE(ReadObjectText(thing, "CPropertyTestThing\r\n{\r\nShape=CTestShape\r\n{\r\nVisible=0\r\n}\r\n"
                                      "Sound=Ship\r\n}\r\n"));
    EXPECT_EQ(thing.m_Shape.m_Visible, 0);
    // Count keeps its registered default of 3 because the nested block names only Visible.
    EXPECT_EQ(thing.m_Shape.m_Count, 3);
    // Sound comes after the nested block's closing brace, so it must reach the owner and not the
    // shape; the owner's value reads back as 1.
    EXPECT_EQ(thing.m_Sound, 1);
}

TEST(ObjectProperty, CopyCompareDefaultAndBinaryForwardToTheObject) {
    CPropertyTestThing a, b;
    a.SetDefaults();
    b.SetDefaults();
    a.m_Shape.m_Count = 12;
    // The third argument passes the same property again as the one that describes the other side
    // of the comparison.
    EXPECT_FALSE(Shape()->IsEqual(&a, &b, Shape()));
    Shape()->CopyValue(&b, &a, Shape());
    EXPECT_EQ(b.m_Shape.m_Count, 12);
    EXPECT_TRUE(Shape()->IsEqual(&a, &b, Shape()));

    CPropertyTestThing c;
    ASSERT_TRUE(ReadPropertyBinary(*Shape(), c, WritePropertyBinary(*Shape(), a)));
    EXPECT_EQ(c.m_Shape.m_Count, 12);
    Shape()->SetDefault(&c);
    EXPECT_EQ(c.m_Shape.m_Count, 3);
    CJString text("x");
    Shape()->FormatValue(&c, text);
    // FormatValue clears the "x" and leaves nothing, so an embedded object has no one-line text
    // value.
    EXPECT_TRUE(text.IsEmpty());
}

TEST(ObjectProperty, VisitorsMeetTheEmbeddedObjectInsideItsOwner) {
    struct CCollector : CObjectVisitor {
        // GetCurrentObject is read at Begin and kept as the holder of the object being visited, so
        // each visit can be matched to its owner.
        void Begin(CObject* object) override { m_Holders.push_back(GetCurrentObject()), m_Objects.push_back(object); }
        void End(CObject*) override {}
        std::vector<CObject*> m_Objects, m_Holders;
    } visitor;
    CPropertyTestThing thing;
    thing.Accept(visitor);
    // One visit is for the thing itself and one for its embedded shape, which is visited second
    // while the thing is still current.
    ASSERT_EQ(visitor.m_Objects.size(), 2u);
    EXPECT_EQ(visitor.m_Objects[1], &thing.m_Shape);
    EXPECT_EQ(visitor.m_Holders[1], &thing);
}

} // namespace
