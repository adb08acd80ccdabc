#!/usr/bin/python3
"""The systems of bench/LayoutSolverBench.cpp, built and solved with python3-kiwisolver.

Prints the mean time per iteration of each, in the units the C++ benchmark reports, so the two
can be set side by side (bench/run-layout-bench.sh runs both). Kiwi is driven from Python here,
so its numbers include the interpreter's cost of building the expressions.
Priorities map to kiwi strengths by order: 999 strong, 750 medium, 250 weak.
"""
import time

import kiwisolver as kiwi

CHAIN_LENGTH = 1000
VIEWS = 60
STRENGTH = {999: "strong", 750: "medium", 250: "weak"}


class Chain:
    def __init__(self):
        self.x = [kiwi.Variable() for _ in range(CHAIN_LENGTH)]
        x = self.x
        self.constraints = [x[0] == 0] + [x[i] == x[i - 1] + 1 for i in range(1, len(x))]

    def solve(self, constraints):
        solver = kiwi.Solver()
        for constraint in constraints:
            solver.addConstraint(constraint)
        solver.updateVariables()
        return self.x[-1].value()


class BusyScreen:
    def __init__(self):
        n = VIEWS
        self.left = [kiwi.Variable() for _ in range(n)]
        self.top = [kiwi.Variable() for _ in range(n)]
        self.width = [kiwi.Variable() for _ in range(n)]
        self.height = [kiwi.Variable() for _ in range(n)]
        self.screen_width = kiwi.Variable("screenWidth")
        left, top, width, height = self.left, self.top, self.width, self.height
        self.constraints = []
        add = self.constraints.append
        for i in range(n):
            row, column = divmod(i, 3)
            if column == 0:
                add(left[i] == 16)
            else:
                add(left[i] == left[i - 1] + width[i - 1] + 8)
            if row == 0:
                add(top[i] == 64)
            else:
                add(top[i] == top[i - 3] + height[i - 3] + 12)
            add((height[i] == 30 + (i % 4) * 8) | STRENGTH[750])
            add((width[i] == 60 + (i * 37) % 90) | STRENGTH[250])
            if column == 2:
                add(left[i] + width[i] <= self.screen_width - 16)
        self.solver = None

    def solve(self):
        self.solver = kiwi.Solver()
        for constraint in self.constraints:
            self.solver.addConstraint(constraint)
        self.solver.addEditVariable(self.screen_width, STRENGTH[999])
        self.solver.suggestValue(self.screen_width, 375)
        self.solver.updateVariables()


def measure(name, unit, run, minimum_seconds=1.0):
    scale = {"ms": 1e3, "us": 1e6}[unit]
    run()  # warm up
    iterations, start = 0, time.perf_counter()
    while True:
        run()
        iterations += 1
        elapsed = time.perf_counter() - start
        if elapsed >= minimum_seconds and iterations >= 10:
            break
    print(f"{name:<28}{elapsed / iterations * scale:12.3f} {unit}{iterations:12d} iterations")


def main():
    print(f"kiwisolver {kiwi.__version__}")
    measure("kiwi_Chain", "ms", lambda: (lambda chain: chain.solve(chain.constraints))(Chain()))
    chain = Chain()
    measure("kiwi_ChainSolveOnly", "ms", lambda: chain.solve(chain.constraints))
    measure("kiwi_ChainLastFirst", "ms", lambda: (lambda c: c.solve(c.constraints[::-1]))(Chain()))
    measure("kiwi_BusyScreen", "us", lambda: BusyScreen().solve())
    screen = BusyScreen()
    measure("kiwi_BusyScreenSolveOnly", "us", screen.solve)
    screen.solve()
    state = {"narrow": False}

    def resize():
        state["narrow"] = not state["narrow"]
        screen.solver.suggestValue(screen.screen_width, 320 if state["narrow"] else 375)
        screen.solver.updateVariables()

    measure("kiwi_BusyScreenResize", "us", resize)

    # The two solvers should agree on the system, not only time it.
    screen.solver.suggestValue(screen.screen_width, 375)
    screen.solver.updateVariables()
    print("kiwi last row: widths", [round(screen.width[i].value(), 3) for i in range(VIEWS - 3, VIEWS)])


if __name__ == "__main__":
    main()
