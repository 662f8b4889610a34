# `make test` installs what is missing, builds everything with the sanitizers and runs every test.
JOBS ?= $(shell nproc)

.PHONY: test deps clean

deps:
	bash tools/install-deps.sh

test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DDELVINGER_SANITIZE=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build
