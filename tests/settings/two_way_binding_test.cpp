/*
 * Checks that a binding keeps a property of one QObject equal to a property of another, in both
 * directions. Each test builds the binding through bind() and then changes, destroys or replaces
 * targets. The BindingTarget objects count their writes, so a test can tell a needed copy from an
 * echo.
 */
#include <memory>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "binding_target.h"
#include "settings/two_way_binding.h"

namespace {

struct Sides {
    BindingTarget left;
    BindingTarget right;
};

std::unique_ptr<TwoWayBinding> bind(QObject* left, const char* leftProperty, QObject* right,
    const char* rightProperty, TwoWayBinding::InitialTarget initial = TwoWayBinding::LeftTarget)
{
    auto binding = std::make_unique<TwoWayBinding>();
    binding->setInitialValue(initial);
    binding->setLeftProperty(QString::fromLatin1(leftProperty));
    binding->setRightProperty(QString::fromLatin1(rightProperty));
    // The targets come last, so the initial value choice and both property names are already set
    // when the second target completes the pair and the first copy can happen.
    binding->setLeftTarget(left);
    binding->setRightTarget(right);
    return binding;
}

TEST(TwoWayBindingTest, copiesEachChangeOnceWithoutEcho)
{
    Sides sides;
    sides.left.setNumber(4);
    sides.left.writes = 0;
    auto binding = bind(&sides.left, "number", &sides.right, "ratio");
    EXPECT_EQ(sides.right.ratio(), 4.0) << "the left side wins when connected";

    sides.right.writes = 0;
    sides.left.setNumber(6);
    EXPECT_EQ(sides.right.ratio(), 6.0);
    EXPECT_EQ(sides.right.writes, 1);
    EXPECT_EQ(sides.left.writes, 1) << "the echo back writes nothing";

    sides.right.setRatio(2.0);
    EXPECT_EQ(sides.left.number(), 2);
}

TEST(TwoWayBindingTest, destroyedTargetIsDroppedAndNeverWritten)
{
    auto left = std::make_unique<BindingTarget>();
    BindingTarget right;
    auto binding = bind(left.get(), "number", &right, "number");
    QSignalSpy leftChanged(binding.get(), &TwoWayBinding::leftTargetChanged);

    left.reset();
    EXPECT_EQ(binding->leftTarget(), nullptr);
    EXPECT_EQ(leftChanged.count(), 1);
    // With the left side gone, neither this change nor switching the binding off and on may touch
    // a dead object or overwrite the 9.
    right.setNumber(9);
    binding->setEnabled(false);
    binding->setEnabled(true);
    EXPECT_EQ(right.number(), 9);

    BindingTarget replacement;
    replacement.setNumber(3);
    binding->setLeftTarget(&replacement);
    EXPECT_EQ(right.number(), 3);
}

TEST(TwoWayBindingTest, bindingDestroyedBeforeItsTargetsLeavesThemAlone)
{
    Sides sides;
    auto binding = bind(&sides.left, "number", &sides.right, "number");
    binding.reset();
    sides.left.setNumber(5);
    EXPECT_EQ(sides.right.number(), 0);
}

TEST(TwoWayBindingTest, sameObjectOnBothSidesKeepsBothGuards)
{
    auto target = std::make_unique<BindingTarget>();
    auto binding = bind(target.get(), "number", target.get(), "text");
    target->setNumber(12);
    EXPECT_EQ(target->text(), QStringLiteral("12"));
    // One object fills both roles here, so its single destruction has to clear both pointers.
    target.reset();
    EXPECT_EQ(binding->leftTarget(), nullptr);
    EXPECT_EQ(binding->rightTarget(), nullptr);
}

} // namespace
