# Entry points: `make run` installs what is missing, builds and starts the game;
# `make test` installs, builds with the sanitizers and runs every test.
JOBS ?= $(shell nproc)

.PHONY: run test deps clean

deps:
	bash tools/install-deps.sh

run: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DDELVINGER_TESTS=OFF
	cmake --build build/release -j $(JOBS)
	./build/release/program/delvinger

test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DDELVINGER_SANITIZE=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build
