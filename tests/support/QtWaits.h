// QTest's checks report to QTest's own log, which a GoogleTest suite never
// reads: a QTRY_VERIFY whose wait ran out returned from the test quietly,
// and the test passed. In the suites they are GoogleTest assertions: a wait
// that runs out fails the test (and ends it, as QTest's checks do).
#pragma once

#include <QTest>
#include <gtest/gtest.h>

#undef QVERIFY
#undef QCOMPARE
#undef QTRY_VERIFY
#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_COMPARE
#undef QTRY_COMPARE_WITH_TIMEOUT

#define QVERIFY(condition) ASSERT_TRUE(bool(condition)) << #condition
#define QCOMPARE(actual, expected) ASSERT_TRUE(bool((actual) == (expected))) << #actual " == " #expected
#define QTRY_VERIFY_WITH_TIMEOUT(condition, timeout)                                         \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, (timeout)))                 \
        << "waited " << (timeout) << " ms for " #condition
#define QTRY_VERIFY(condition) QTRY_VERIFY_WITH_TIMEOUT(condition, 5000)
#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                 \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool((actual) == (expected)); }, (timeout)))    \
        << "waited " << (timeout) << " ms for " #actual " == " #expected
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
