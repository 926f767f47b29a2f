// One frame of a 200-node scene: update (actions, scheduled updates) and
// event dispatch, with the heap allocations a steady frame makes.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/action/basic_actions.h"
#include "engine/event/event_listener.h"
#include "engine/platform/engine_services.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"

namespace {

struct Spinner : engine::Node {
  float angle = 0;
  void update(float dt) override { angle += dt; }
};

void onSample(void* context, const engine::Acceleration& a) { *static_cast<double*>(context) += a.x; }

void buildScene(double& sink) {
  engine::Director& director = engine::Director::shared();
  director.getView().setFrameSize(720, 1280);
  director.getView().setDesignResolutionSize(640, 960, engine::ResolutionPolicy::FixedWidth);
  engine::Scene* scene = engine::Scene::create();
  engine::Layer* layer = engine::Layer::create();
  scene->addChild(layer);
  for (int i = 0; i < 200; ++i) {
    auto* node = new Spinner();
    node->autorelease();
    node->setPosition(static_cast<float>(i % 20) * 30, static_cast<float>(i / 20) * 30);
    node->setContentSize({28, 28});
    layer->addChild(node, i % 3);
    if (i % 4 == 0) node->scheduleUpdate();
    if (i % 10 == 0)
      node->runAction(engine::RepeatForever::create(
          engine::Sequence::create({engine::DelayTime::create(0.1), engine::MoveTo::create(0.2, {10, 10})})));
  }
  auto* touch = engine::TouchListener::create();
  touch->onTouchBegan = [](const engine::Touch&) { return false; };
  director.getEventDispatcher().addEventListenerWithSceneGraphPriority(touch, layer);
  director.getEventDispatcher().addEventListenerWithSceneGraphPriority(
      engine::AccelerationListener::create(&onSample, &sink), layer);
  director.runWithScene(scene);
  for (int i = 0; i < 120; ++i) director.mainLoop(1.0f / 60);  // warm up: capacities settle
}

void BM_Frame200Nodes(benchmark::State& state) {
  engine::EngineServices services;
  double sink = 0;
  buildScene(sink);
  engine::Director& director = engine::Director::shared();
  engine::Acceleration sample{0.01, 0.02, -1, 0};
  bench::AllocCounter counter;
  for (auto _ : state) {
    director.getEventDispatcher().dispatchAcceleration(sample);
    director.mainLoop(1.0f / 60);
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(counter.allocations()) /
                                                          static_cast<double>(state.iterations()));
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Frame200Nodes);

}  // namespace

BENCHMARK_MAIN();
