# The two commands of the README, plus the benchmarks.
.PHONY: run test bench setup

JOBS ?= $(shell nproc)

setup:
	./scripts/setup

run: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build/release/kivvy

test: setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

bench: setup
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	./build/bench/kivvy_bench
