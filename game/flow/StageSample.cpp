/*
 * Runs the base's start-up as a child routine, then lets Update start a job whenever no handle is
 * held.
 */
#include "game/flow/StageSample.h"

void StageSample::Awake() {
    StageBase::Awake();
    m_Init = false;
}

void StageSample::Start() {
    StartCoroutine(SampleStartup());
}

engine::Routine StageSample::SampleStartup() {
    engine::RoutineHandle base = StartCoroutine(BaseStartup());
    co_await base;
    m_Init = true;
}

void StageSample::Update() {
    if (m_Init && !m_UpdateJob) m_UpdateJob = StartCoroutine(UpdateJob());
}

engine::Routine StageSample::UpdateJob() {
    co_await engine::NextFrame{};
    // Emptying the handle lets a later Update start the next job.
    m_UpdateJob = {};
}
