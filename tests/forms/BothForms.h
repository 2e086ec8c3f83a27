// The fixture of the tests that drive the meter and its dialog together, as
// the program has them: settings in memory, the meter the readout's display,
// both forms' globals set while they live.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Fakes.h"
#include "UMain.h"
#include "USetup.h"

template <class Base = ::testing::Test>
class BothForms : public Base {
protected:
    // Made by the test's SetUp, once its settings are in place.
    void MakeForms() {
        meter_ = std::make_unique<TMadeForm<TfrmMain>>(TestApplication());
        frmMain = meter_.get();
        display_.emplace(*frmMain);
        setup_ = std::make_unique<TMadeForm<TfrmSetup>>(TestApplication());
        frmSetup = setup_.get();
    }
    // The last made first, as at the program's end.
    void TearDown() override {
        frmSetup = nullptr;
        setup_.reset();
        display_.reset();
        frmMain = nullptr;
        meter_.reset();
    }

    FakeSettings settings;
    const InstalledSettings installedSettings_{settings};
    std::unique_ptr<TfrmMain> meter_;
    std::optional<InstalledMeterDisplay> display_;
    std::unique_ptr<TfrmSetup> setup_;
};
