#pragma once
// A skeleton scene controller: waits for its base's start-up, then runs an
// empty job routine over and over, one every second frame.
#include "game/flow/StageBase.h"

class StageSample : public StageBase {
  public:
    const char* TypeName() const override { return "StageSample"; }

    bool m_Init = false;
    engine::RoutineHandle m_UpdateJob;

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    engine::Routine SampleStartup();
    engine::Routine UpdateJob();
};
